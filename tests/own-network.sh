#!/bin/sh
# Runs a command in a network namespace of its own: loopback, and a veth pair
# that gives the machine an address beside loopback as a real one has. Its
# SSDP group and ports then meet no other process on this machine, however
# many tests and demos run at once. Without namespaces (neither root nor user
# namespaces) the command runs where it is.
if [ "$(id -u)" -eq 0 ]; then isolate="unshare --net"; else isolate="unshare --map-root-user --net"; fi
if ! $isolate true 2>/dev/null; then
    echo "own-network: no network namespace; running on this machine's network" >&2
    exec "$@"
fi
exec $isolate sh -c '
    ip link set lo up &&
    ip link add quillo0 type veth peer name quillo1 &&
    ip address add 10.203.0.1/24 dev quillo0 &&
    ip link set quillo0 up && ip link set quillo1 up &&
    exec "$@"' own-network "$@"
