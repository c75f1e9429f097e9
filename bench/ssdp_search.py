#!/usr/bin/env python3
"""The least a control point does to list a TV: one M-SEARCH (the picker's
first one), the first answer that names a LOCATION, that description fetched
and its friendlyName read. Run inside the control point's network namespace.
usage: ssdp_search.py ADDRESS   (the IPv4 address of the interface to search on)
prints "sample <ms>" and "device <name>"."""
import re
import socket
import sys
import time
import urllib.request

GROUP = ("239.255.255.250", 1900)
SEARCH = (b"M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nST: ssdp:all\r\nMX: 1\r\n"
          b"MAN: \"ssdp:discover\"\r\n\r\n")


def main():
    address = sys.argv[1]
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    start = time.perf_counter()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
    sock.bind((address, 0))
    sock.settimeout(15)
    sock.sendto(SEARCH, GROUP)
    while True:
        answer = sock.recv(65536)
        found = re.search(rb"^location:\s*(\S+)", answer, re.IGNORECASE | re.MULTILINE)
        if found:
            break
    body = opener.open(found.group(1).decode(), timeout=15).read()
    name = re.search(rb"<friendlyName>(.*?)</friendlyName>", body).group(1).decode()
    elapsed = time.perf_counter() - start
    print(f"sample {elapsed * 1000:.6f}")
    print(f"device {name}")


if __name__ == "__main__":
    main()
