#!/usr/bin/env bash
# End-to-end test of the program in a real X server, driven with xdotool as a person would:
#   1. type the path of an EDE file into the input box, press "Run", check the saved document
#      byte for byte, and keep a screenshot of the window;
#   2. at a scale factor of 1.25 the window's client area is 954 x 819 device pixels;
#   3. a run without a selected instance shows the error box, and its Abort button ends the
#      program with a failure exit code.
# Usage: e2e_test.sh <program> <window shot tool> <test data folder> <screenshot file>
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail

program=$1
window_shot=$2
data=$3
screenshot=$4

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (Debian packages xvfb and xdotool)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""

stop_program() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=""
    fi
}

cleanup() {
    stop_program
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}

# Xvfb chooses a free display number itself and writes it to file descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
echo "Xvfb on display $DISPLAY"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
# In a sanitizer build the programs check for leaks when they end; system libraries' own are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

readonly title='^Korvaline CSV to Obrivo JSON$'

# Starts the program in the work folder; sets app_pid and window, the id of its window.
start_program() {
    (cd "$work" && exec "$program") >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) || true
    [ -n "$window" ] || fail "the window did not appear"
    xdotool windowfocus --sync "$window"
}

# Clicks at a point of the window given in its logical pixels (96 ppi).
click_at() {
    xdotool mousemove --window "$1" --sync "$2" "$3" click 1
}

window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'
}

cp "$data/hall_EDE.csv" "$work/hall_EDE.csv"

echo "1. Convert a file"
start_program
[ "$(window_size "$window")" = "763x655" ] || fail "window size $(window_size "$window"), expected 763x655"
click_at "$window" 400 141   # Edit1
xdotool key ctrl+a
xdotool type --delay 5 "$work/hall_EDE.csv"
click_at "$window" 714 633   # Button1, "Run"
output=""
for _ in $(seq 100); do
    output=$(find "$work" -maxdepth 1 -name 'conversion*.JSON' | head -n 1)
    [ -n "$output" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "no document was saved"
[[ "$(basename "$output")" =~ ^conversion[0-9]{12}\.JSON$ ]] || fail "unexpected output name $output"
cmp "$data/hall_expected.JSON" "$output" ||
    fail "the saved document differs: $(diff "$data/hall_expected.JSON" "$output")"
sleep 0.5   # let the window paint the document
"$window_shot" "$window" "$screenshot" 2>>"$work/window_shot.log" || fail "no screenshot"
echo "screenshot: $screenshot"
stop_program

echo "2. Window size at a scale factor of 1.25"
export QT_SCALE_FACTOR=1.25
start_program
[ "$(window_size "$window")" = "954x819" ] || fail "window size $(window_size "$window"), expected 954x819"
stop_program
unset QT_SCALE_FACTOR

echo "3. Abort in the error box"
rm -f "$work"/conversion*.JSON
start_program
click_at "$window" 400 141   # Edit1
xdotool key ctrl+a
xdotool type --delay 5 "$work/hall_EDE.csv"
click_at "$window" 560 209   # the field of ComboBox1
xdotool key End x            # typing into the field leaves no item selected
click_at "$window" 714 633   # "Run"
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Error$' | head -n 1) || true
[ -n "$box" ] || fail "the error box did not appear"
xdotool windowfocus --sync "$box"
xdotool key Tab space        # from OK to Abort, and press it
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after Abort"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 1 ] || fail "exit code $status after Abort, expected 1"
[ -z "$(find "$work" -maxdepth 1 -name 'conversion*.JSON')" ] || fail "a document was saved despite the error"

echo "PASSED"
