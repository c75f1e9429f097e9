#!/usr/bin/env bash
# check-clean-install.sh <package.deb> <work folder>
# Proves the package on a clean Debian 12: installs it into a fresh minimal
# system with its dependencies from the machine's Debian mirror, starts
# /usr/bin/quillo there without network on a virtual display until its login
# page shows the failure to reach the service, then removes the package and
# looks for anything of it left in /usr.
# The minimal system is made once and kept as a tarball in the work folder,
# like the downloaded packages.
set -euo pipefail

# Every mount below lives in a private mount namespace and ends with it, even
# when the script is stopped half way.
if [ -z "${QUILLO_PRIVATE_MOUNTS:-}" ]; then
  exec env QUILLO_PRIVATE_MOUNTS=1 unshare --mount --propagation private "$0" "$@"
fi

deb=$(realpath "$1")
work=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
base=$work/bookworm-minbase.tar.gz
root=$work/clean-system
archives=$work/apt-archives
log=$work/clean-install.log
mkdir -p "$work" "$archives"
: >"$log"

step() { echo "clean system: $*"; }
fail() {
  tail -n 15 "$log" >&2
  echo "clean system: $*" >&2
  echo "clean system: the log is $log, the pictures are in $work" >&2
  exit 1
}
in_root() { chroot "$root" "$@"; }

# The machine's own Debian sources: the same mirror and suites, security
# updates included, so the dependencies resolve as they did for the build.
# Other vendors' sources stay out: their keys are not in the clean system.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && grep -qE '^[^#]*(debian\.org|debian-archive-keyring)' "$file" && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || fail "no Debian source in /etc/apt"
mirror=$(awk '/^URIs:/ { print $2; exit } $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
  "${sources[@]}")

if [ ! -f "$base" ]; then
  step "debootstrap --variant=minbase bookworm from $mirror"
  rm -rf --one-file-system "$work/base.tmp"
  debootstrap --variant=minbase bookworm "$work/base.tmp" "$mirror" >>"$log" 2>&1 || fail "debootstrap failed"
  tar -C "$work/base.tmp" -czf "$base.part" .
  mv "$base.part" "$base"
  rm -rf --one-file-system "$work/base.tmp"
fi

step "a fresh system from $(basename "$base")"
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xzf "$base"
rm -f "$root/etc/apt/sources.list"
cp "${sources[@]}" "$root/etc/apt/sources.list.d/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --bind "$archives" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")

step "apt-get install $package"
in_root apt-get update -q >>"$log" 2>&1 || fail "apt-get update failed"
# Depends alone must be enough: nothing recommended comes along.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" >>"$log" 2>&1 ||
  fail "apt-get install failed"
in_root find /usr | sort >"$work/usr-installed"
in_root dpkg -L quillo | sort >"$work/quillo-files"

# A virtual display and a session bus with the accessibility bus on the host,
# their sockets in one folder shown at the same path inside.
shared=$(mktemp -d /tmp/quillo-clean-system.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$shared"
}
trap cleanup EXIT
mkdir -p "$root$shared" "$root/tmp/.X11-unix"
mount --bind "$shared" "$root$shared"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$shared/display" 2>>"$log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$shared/display" ] && break; sleep 0.1; done
[ -s "$shared/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$shared/display")
export DISPLAY
export DBUS_SESSION_BUS_ADDRESS=unix:path=$shared/bus XDG_RUNTIME_DIR=$shared
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile >>"$log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$shared/bus" ] && break; sleep 0.1; done
/usr/libexec/at-spi-bus-launcher --launch-immediately >>"$log" 2>&1 &
pids+=($!)

step "/usr/bin/quillo, without network, on display $DISPLAY"
# A network namespace of its own with nothing but loopback: the service
# cannot be reached, so the login page tells so.
unshare --net chroot "$root" env -i HOME=/root LANG=C.UTF-8 PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_RUNTIME_DIR="$shared" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/quillo >"$work/quillo.log" 2>&1 &
quillo=$!
pids+=("$quillo")
desktop_entry=$root$(grep '^/usr/share/applications/.*\.desktop$' "$work/quillo-files")
/usr/bin/python3 "$here/check-login-page.py" "$work" "$quillo" "$desktop_entry" >>"$log" 2>&1 ||
  fail "the login page did not show; Quillo's own output is in $work/quillo.log"
kill "$quillo"
wait "$quillo" 2>/dev/null || true
step "the login page showed; its pictures are in $work"

step "apt-get purge quillo"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quillo >>"$log" 2>&1 || fail "apt-get purge failed"
in_root find /usr | sort >"$work/usr-removed"
# Left over: any file of the package that no other package owns, and anything
# that was not in /usr while it was installed.
cat "$root"/var/lib/dpkg/info/*.list | sort -u >"$work/owned"
leftovers=$( (comm -12 "$work/usr-removed" "$work/quillo-files" | comm -23 - "$work/owned"
  comm -13 "$work/usr-installed" "$work/usr-removed") | sort -u)
[ -z "$leftovers" ] || fail "left in /usr after removal: $leftovers"
step "removed without a trace in /usr"
