#!/usr/bin/env bash
# The window as a screen reader finds it: the program in an X server of its own (Xvfb), with a
# session bus and the accessibility bus of its own, read over AT-SPI by accessibility_test.py
# (roles, names, descriptions and labels from the window's tables, and every Tab stop).
# Usage: accessibility_test.sh <program> <accessible table program>
# Exits 77 (skipped) when Xvfb, xdotool, dbus-daemon, the accessibility bus (at-spi2-core) or
# Python's AT-SPI bindings (python3-pyatspi) are missing.
set -euo pipefail

program=$1
table=$2

work=$(mktemp -d)
source "$(dirname "$0")/../x-session.sh"
require_tools Xvfb xdotool dbus-daemon
bus_launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$bus_launcher" ]; then
    echo "SKIPPED: at-spi2-core is not installed ($bus_launcher)"
    exit 77
fi
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' >/dev/null 2>&1; then
    echo "SKIPPED: python3-pyatspi is not installed"
    exit 77
fi
app_pid=""
bus_pid=""
launcher_pid=""

cleanup() {
    stop_process app_pid
    stop_process launcher_pid
    stop_process bus_pid
    end_x_session
    rm -rf "$work"
}
trap cleanup EXIT

"$table" >"$work/form.json" || fail "the window's tables could not be read"

start_xvfb 1920x1200x24
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

# A session bus of this test's own, and on it the accessibility bus, started here rather than by
# the bus's activation so that both are ended by their ids.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus-address" 2>"$work/dbus.log" &
bus_pid=$!
for _ in $(seq 100); do
    [ -s "$work/bus-address" ] && break
    sleep 0.1
done
[ -s "$work/bus-address" ] || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$bus_launcher" --launch-immediately --a11y=1 >"$work/bus-launcher.log" 2>&1 &
launcher_pid=$!
# Qt's bridge then talks to the accessibility bus whether or not a screen reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

(cd "$work" && exec "$program") >>"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_visible_window '^Korvaline CSV to Obrivo JSON$')
[ -n "$window" ] || fail "the window did not appear"
xdotool windowfocus --sync "$window"

/usr/bin/python3 "$(dirname "$0")/accessibility_test.py" "$work/form.json" || fail "the accessibility checks failed"
