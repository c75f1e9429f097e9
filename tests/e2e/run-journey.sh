#!/usr/bin/env bash
# Runs one journey against quillo-demo in a real window, driven through the
# accessibility tree: a private session bus, the AT-SPI bus, then the app.
# usage: run-journey.sh DEMO_BINARY JOURNEY.py OUTPUT_DIR
# With JOURNEY_WINDOW_MANAGER=openbox the window runs under openbox, for
# journeys about full screen or closing from the system. With
# JOURNEY_PREFERENCES naming an INI file, the app starts on those preferences,
# for what its own pages do not offer.
set -euo pipefail
demo=$1 journey=$2 out=$3
# Only this run's pictures.
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Gone before the display passes to the next test: a window manager still
    # leaving would meet the next one's windows.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
sleep 0.5

if [ "${JOURNEY_WINDOW_MANAGER:-}" = openbox ]; then
    # Its stock configuration: a private home holds no settings of its own.
    HOME="$work/home" openbox --sm-disable > "$out/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do wmctrl -m 2>/dev/null | grep -q Openbox && break; sleep 0.2; done
    wmctrl -m | grep -q Openbox || { echo "openbox did not start" >&2; exit 1; }
fi

if [ -n "${JOURNEY_PREFERENCES:-}" ]; then
    mkdir -p "$work/profile"
    cp "$JOURNEY_PREFERENCES" "$work/profile/quillo.ini"
fi

# JOURNEY_DEMO_ARGS: demo options of the journey's own.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# shellcheck disable=SC2086 # the options are words
"$demo" --profile "$work/profile" ${JOURNEY_DEMO_ARGS:-} > "$out/demo.log" 2>&1 &
pids+=($!)
# Journeys that end the app check that it is gone; those that restart it
# start the same demo on the same profile.
export JOURNEY_APP_PID=$! JOURNEY_DEMO="$demo" JOURNEY_PROFILE="$work/profile"

# Debian's own python, which has pyatspi.
/usr/bin/python3 "$journey" "$out"
