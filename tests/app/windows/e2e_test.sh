#!/usr/bin/env bash
# End-to-end test of the Windows program under wine, in an X server of its own with a window
# manager, driven with xdotool from the keyboard as a person would:
#   1. cancel the file dialog: the message "No se ha seleccionado Fichero", both edits unchanged;
#   2. choose the EDE file through the dialog in a folder with a non-ASCII name, press "Run": the
#      saved document is byte for byte the engine's (the expected fixture, and the Windows
#      korvaline-ede2json under wine on the same input), Edit2 and Edit5 show its path and the MAC
#      text, and a screenshot of the window is kept;
#   3. type into the instance field and press "Run": the error box with "Out of bounds."; OK goes
#      on with the window open, Abort ends the program with a failure exit code;
#   4. start the program with the EDE file as its argument (as dropping it on the .exe does): the
#      window opens with it chosen, and "Run" saves the same document byte for byte;
#   5. drop an EDE file of another folder on the window (XDND from another X client, which wine
#      turns into WM_DROPFILES): Edit1 and Edit2 show it, and "Run" saves the same document.
# Usage: e2e_test.sh <program.exe> <wine prefix> <test data folder> <screenshot file> [korvaline-ede2json.exe]
# The screen is a laptop's 1366 x 768 at wine's 96 ppi unless KORVALINE_E2E_SCREEN (WxH) and
# KORVALINE_E2E_LOGPIXELS (the desktop's resolution, set in the prefix for the run) say otherwise.
# Exits 77 (skipped) when Xvfb, xdotool, xprop, openbox, wine or python3-xlib is not installed.
#
# xdotool types ASCII only (letters beyond it are lost on the way), so the non-ASCII folder is
# reached by keyboard navigation in the dialog's file list. The controls' texts, the boxes shown and
# where the keyboard's focus is (the program's controls, its boxes, the system's file dialog) are
# read from the program's test trace (KORVALINE_TEST_TRACE): keys are sent once the focus is where
# they are meant for.
set -euo pipefail

program=$(realpath "$1")
wine_prefix=$(realpath -m "$2")
data=$(realpath "$3")
screenshot=$(realpath -m "$4")
cli=${5:+$(realpath "$5")}

work=$(mktemp -d)
source "$(dirname "$0")/wine-session.sh"
require_tools Xvfb xdotool openbox xprop wine wineserver
require_python_xlib

app_pid=""

screen_size=${KORVALINE_E2E_SCREEN:-1366x768}
logpixels=${KORVALINE_E2E_LOGPIXELS:-}
readonly desktop_key='HKCU\Control Panel\Desktop'

cleanup() {
    stop_process app_pid
    end_wine_session
    end_x_session
    if [ -n "$logpixels" ]; then
        # The prefix is shared with the other tests: back to wine's own resolution.
        "$wine_run" "$wine_prefix" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
        end_wine_session
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The program's trace is shown with the logs when a step fails.
more_logs=("$work/trace.txt")

# No wine session of an earlier run may be left: its windows and its display are not this test's.
end_wine_session
if [ -n "$logpixels" ]; then
    # Read when a session starts: set it in a session of its own, before the one with the display.
    "$wine_run" "$wine_prefix" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$logpixels" /f >/dev/null 2>&1 ||
        fail "could not set LogPixels"
    end_wine_session
fi
start_wine_display "${screen_size}x24"
start_window_manager || fail "openbox did not start"

# The program starts in a folder that holds only the non-ASCII one, with the EDE file in it.
start="$work/start"
folder="$start/Ελληνικά 日本語 Jürgen"
mkdir -p "$folder"
cp "$data/hall_EDE.csv" "$folder/"
trace="$work/trace.txt"
readonly title='Korvaline CSV to Obrivo JSON'

# A path as the program shows it: on wine's drive Z:, with "\".
windows_path() {
    local path="Z:$1"
    echo "${path//\//\\}"
}

# Polls for a visible window named exactly $1, other than the main window, for up to $2 seconds;
# prints its id.
wait_for_window() {
    local found="" _
    for _ in $(seq $((${2:-20} * 10))); do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${window:-none}" | head -n 1) || true
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# Waits up to 10 s until the window with id $1 is no longer visible.
wait_until_gone() {
    wait_until 10 eval '! is_visible_window "$1"' || fail "the window $1 did not go"
}

# Whether the keyboard's focus, as the trace tells, last went to a window whose class and text
# ("<class> <text>") match the extended regular expression $1 from their start.
traced_focus_is() {
    [[ "$(grep '^focus: ' "$trace" 2>/dev/null | tail -n 1)" =~ ^focus:\ $1 ]]
}

# Waits up to 10 s until the window $1 is the active one and the keyboard's focus in it is on a
# control that matches $2 (traced_focus_is): wine's dialogs give their controls the focus a moment
# after they show. $3 names it in the failure.
wait_for_focus() {
    wait_until 10 is_active_window "$1" || fail "$3 did not become the active window"
    wait_until 10 traced_focus_is "$2" ||
        fail "the keyboard's focus did not go to $3: $(grep '^focus: ' "$trace" | tail -n 1)"
}

# Waits up to 10 s until $1 handlers have ended, as the trace tells.
wait_for_handlers() {
    local _
    for _ in $(seq 100); do
        [ "$(grep -c '^handler done$' "$trace" 2>/dev/null)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "handler $1 did not end"
}

# The last value of a control in the trace.
traced() {
    grep "^$1=" "$trace" | tail -n 1 | cut -d= -f2-
}

# Starts the program with the arguments given, waits up to $1 seconds for its window and until the
# window is active (keys go to the active window) with the focus on "File to Import:". Sets window
# and app_pid.
start_window() {
    local seconds=$1 active
    shift
    window=""
    (cd "$start" && KORVALINE_TEST_TRACE="$trace" exec "$wine_run" "$wine_prefix" "$program" "$@") \
        >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(wait_for_window "$title" "$seconds")
    [ -n "$window" ] || fail "the window did not appear${1:+ with the argument $1}"
    for _ in $(seq 300); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && break
        xdotool windowactivate "$window" 2>/dev/null || true
        sleep 0.1
    done
    active=$(xdotool getactivewindow 2>/dev/null) || true
    [ "$active" = "$window" ] ||
        fail "the window $window did not become active, $active is ($(xdotool getwindowname "$active" 2>&1))"
    wait_for_focus "$window" 'Button File to Import:$' "\"File to Import:\""
}

echo "Start the program"
# A wine prefix's first session takes a while to set up.
start_window 120
echo "window $(xdotool getwindowgeometry "$window" | tr -s '\n ' ' ') on a $screen_size screen${logpixels:+ at $logpixels ppi}"

# Whether the rectangle $1 (left,top,right,bottom) lies inside $2.
inside() {
    local a b
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    [ "${a[0]}" -ge "${b[0]}" ] && [ "${a[1]}" -ge "${b[1]}" ] && [ "${a[2]}" -le "${b[2]}" ] && [ "${a[3]}" -le "${b[3]}" ]
}

echo "1. Cancel the file dialog"
# "File to Import:" has the focus when the window opens.
xdotool key space
dialog=$(wait_for_window Open)
[ -n "$dialog" ] || fail "the file dialog did not appear"
wait_for_focus "$dialog" 'Edit ' "the file dialog's name"
xdotool key Escape
wait_until_gone "$dialog"
box=$(wait_for_window "$title")
[ -n "$box" ] || fail "the message box did not appear"
grep -qx "message box: No se ha seleccionado Fichero" "$trace" || fail "no message for the cancelled dialog"
wait_for_focus "$box" 'Button OK$' "the message box's OK"
xdotool key Return
wait_until_gone "$box"
wait_for_handlers 2 # FormCreate, then the file choice
# The window and "Run" lie inside the work area, at the resolution asked for.
inside "$(traced Window)" "$(traced WorkArea)" || fail "the window $(traced Window) leaves the work area $(traced WorkArea)"
inside "$(traced Run)" "$(traced WorkArea)" || fail "Run $(traced Run) is off the work area $(traced WorkArea)"
[ "$(traced Dpi)" = "${logpixels:-96}" ] || fail "the window is at $(traced Dpi) ppi, expected ${logpixels:-96}"
[ "$(traced Edit1)" = 'C:\shared\Documents\example_EDE.csv' ] || fail "Edit1 changed: $(traced Edit1)"
[ -z "$(traced Edit2)" ] || fail "Edit2 changed: $(traced Edit2)"

echo "2. Choose the file in the non-ASCII folder and run"
wait_for_focus "$window" 'Button File to Import:$' "\"File to Import:\""
xdotool key space
dialog=$(wait_for_window Open)
[ -n "$dialog" ] || fail "the file dialog did not appear again"
wait_for_focus "$dialog" 'Edit ' "the file dialog's name"
# The name field has the focus: go to the start folder by its (ASCII) path, then through the list
# into the only folder there and onto the only file in it. The dialog takes each key in turn, the
# change of folder before the keys after it.
xdotool type --delay 20 "$(windows_path "$start")"
xdotool key Return
xdotool key shift+Tab
wait_for_focus "$dialog" 'SysListView32 ' "the file dialog's list"
xdotool key Home Return
xdotool key Home Return
wait_until_gone "$dialog"
wait_for_handlers 3
expected_input=$(windows_path "$folder/hall_EDE.csv")
[ "$(traced Edit1)" = "$expected_input" ] || fail "Edit1 is $(traced Edit1), expected $expected_input"
[[ "$(traced Edit2)" =~ ^"$(windows_path "$folder/")"conversion[0-9]{12}\.JSON$ ]] ||
    fail "Edit2 is $(traced Edit2)"
# From "File to Import:" back to "Run", the last control that takes the focus, and press it.
wait_for_focus "$window" 'Button File to Import:$' "\"File to Import:\""
xdotool key shift+Tab space
output=$(wait_for_document "$folder")
[ -n "$output" ] || fail "no document was saved"
wait_for_handlers 4
cmp "$data/hall_expected.JSON" "$output" || fail "the saved document differs: $(diff "$data/hall_expected.JSON" "$output")"
[ "$(traced Edit2)" = "$(windows_path "$output")" ] || fail "Edit2 is $(traced Edit2), the document is $output"
[ "$(traced Edit5)" = "AC:14:14:95:BA:C0" ] || fail "Edit5 is $(traced Edit5)"
if [ -n "$cli" ]; then
    "$wine_run" "$wine_prefix" "$cli" -o "$work/cli.JSON" "$folder/hall_EDE.csv" >"$work/cli.log" 2>&1 ||
        fail "korvaline-ede2json.exe failed"
    cmp "$work/cli.JSON" "$output" || fail "the window's document differs from korvaline-ede2json's"
    echo "same document as korvaline-ede2json.exe"
fi
if command -v import >/dev/null 2>&1; then
    wait_for_still_window "$window" || fail "the window kept changing: no screenshot"
    mkdir -p "$(dirname "$screenshot")"
    import -window "$window" "$screenshot" 2>>"$work/import.log" || fail "no screenshot"
    echo "screenshot: $screenshot"
else
    echo "no screenshot: ImageMagick's import is not installed"
fi

echo "3. A typed instance: the error box, OK goes on, Abort ends the program"
# From "Run" on to ComboBox1 (Button2, Edit1, the four octets, Edit4, Edit5) and type into it.
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "x"
# Back to "Run" and press it.
xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
xdotool key space
box=$(wait_for_window Error)
[ -n "$box" ] || fail "the error box did not appear"
grep -qx "error box: Out of bounds." "$trace" || fail "the error box does not show \"Out of bounds.\""
wait_for_focus "$box" 'Button OK$' "the error box's OK"
xdotool key Return # OK, the default button
wait_until_gone "$box"
wait_for_handlers 5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after OK"
[ "$(find "$folder" -maxdepth 1 -name 'conversion*.JSON' | wc -l)" = 1 ] || fail "a document was saved despite the error"
cmp "$data/hall_expected.JSON" "$output" || fail "the saved document changed despite the error"
# The focus is back on "Run".
wait_for_focus "$window" 'Button Run$' '"Run"'
xdotool key space
box=$(wait_for_window Error)
[ -n "$box" ] || fail "the error box did not appear a second time"
wait_for_focus "$box" 'Button OK$' "the error box's OK"
abort_error_box app_pid

echo "4. A file given to the program as its argument"
given="$work/given"
mkdir -p "$given"
cp "$data/hall_EDE.csv" "$given/"
rm -f "$trace"
start_window 60 "$(windows_path "$given/hall_EDE.csv")"
wait_for_handlers 2 # FormCreate, then the file given
[ "$(traced Edit1)" = "$(windows_path "$given/hall_EDE.csv")" ] || fail "Edit1 is $(traced Edit1) after the argument"
# From "File to Import:" back to "Run", and press it.
xdotool key shift+Tab space
output=$(wait_for_document "$given")
[ -n "$output" ] || fail "the file given as the argument was not converted"
cmp "$data/hall_expected.JSON" "$output" || fail "the document of the argument's file differs"

echo "5. A file dropped on the window"
dropped="$work/dropped"
mkdir -p "$dropped"
cp "$data/hall_EDE.csv" "$dropped/"
# On the window's upper part, where the file boxes are, as a file manager's drag ends there (XDND,
# which wine turns into the window's WM_DROPFILES).
eval "$(xdotool getwindowgeometry --shell "$window")"
/usr/bin/python3 "$(dirname "$0")/../xdnd_drop.py" "$window" $((WIDTH / 2)) $((HEIGHT / 5)) "$dropped/hall_EDE.csv" ||
    fail "the window did not take the dropped file"
wait_for_handlers 4 # FormCreate, the file given, its run, the file dropped
[ "$(traced Edit1)" = "$(windows_path "$dropped/hall_EDE.csv")" ] || fail "Edit1 is $(traced Edit1) after the drop"
[[ "$(traced Edit2)" =~ ^"$(windows_path "$dropped/")"conversion[0-9]{12}\.JSON$ ]] ||
    fail "Edit2 is $(traced Edit2) after the drop"
xdotool windowactivate --sync "$window" 2>/dev/null || true
# The focus is still on "Run" from the run before.
wait_for_focus "$window" 'Button Run$' '"Run"'
xdotool key space
output=$(wait_for_document "$dropped")
[ -n "$output" ] || fail "the dropped file was not converted"
cmp "$data/hall_expected.JSON" "$output" || fail "the document of the dropped file differs"
stop_process app_pid

echo "PASSED"
