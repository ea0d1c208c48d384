#!/usr/bin/env bash
# End-to-end test of the program in a real X server, driven with xdotool as a person would:
#   1. type the path of an EDE file into the input box, press "Run", check the saved document
#      byte for byte, and keep a screenshot of the window;
#   2. the window is at least the layout's size (954 x 819 at 120 ppi, each axis grown as far as
#      the desktop's font needs), and at a scale factor of 1.25 it is 1.25 times as large;
#   3. a run without a selected instance shows the error box, and its Abort button ends the
#      program with a failure exit code;
#   4. a file given to the program as its argument is chosen when the window opens: "Run" converts
#      it, byte for byte; a file whose fields are separated by "," gives the information box that
#      says why nothing was written (its picture is kept beside the screenshot); a file dropped on
#      the window (XDND from another X client) is chosen, and "Run" converts it;
#   5. a whole conversion with the keyboard alone, through the file dialog, under a window manager,
#      on a large screen scaled by 2 (where the client area scrolls) and on a 1366 x 768 screen.
# Usage: e2e_test.sh <program> <window shot tool> <test data folder> <screenshot file>
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop, openbox or python3-xlib is not installed.
set -euo pipefail

program=$1
window_shot=$2
data=$3
screenshot=$4

work=$(mktemp -d)
source "$(dirname "$0")/../x-session.sh"
require_tools Xvfb xdotool openbox xwininfo xprop
require_python_xlib
app_pid=""

cleanup() {
    stop_process app_pid
    end_x_session
    rm -rf "$work"
}
trap cleanup EXIT

# The screen has room for the grown window also at a scale factor of 1.25.
start_xvfb 2560x1600x24

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
# In a sanitizer build the programs check for leaks when they end; system libraries' own are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

readonly title='^Korvaline CSV to Obrivo JSON$'

# Starts the program in the work folder with the arguments given; sets app_pid and window, the id
# of its window, once the window is mapped and has the keyboard's focus (under a window manager,
# once the manager has made it the active window too: it focuses a new window itself).
start_program() {
    (cd "$work" && exec "$program" "$@") >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(find_visible_window "$title")
    [ -n "$window" ] || fail "the window did not appear"
    if [ -n "$wm_pid" ]; then
        wait_until 10 is_active_window "$window" || fail "the window did not become the active one"
    fi
    xdotool windowfocus --sync "$window"
    wait_for_focus "$window" "the window"
}

# Waits up to 10 s until the window $1 has the keyboard's focus; $2 names it in the failure.
wait_for_focus() {
    wait_until 10 has_input_focus "$1" || fail "$2 did not get the keyboard's focus"
}

# Keeps a picture of the window $1 in the file $2, once it has been drawn.
keep_picture() {
    wait_for_still_window "$1" || fail "the window $1 kept changing: no picture"
    "$window_shot" "$1" "$2" 2>>"$work/window_shot.log" || fail "no picture of the window $1"
}

window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'
}

# Clicks at a point of the window given in the layout's pixels (954 x 819 at 120 ppi); the window
# shows the layout at its own size, each axis grown by its own factor (the screen has room for it).
# The pointer steps off first: --sync waits until the pointer has moved, and a pointer already at
# the point (a second click on "Run") would keep xdotool waiting until its timeout, 15 s.
click_at() {
    local size width height
    size=$(window_size "$1")
    width=${size%x*}
    height=${size#*x}
    xdotool mousemove_relative 1 1 mousemove --window "$1" --sync $(($2 * width / 954)) $(($3 * height / 819)) click 1
}

cp "$data/hall_EDE.csv" "$work/hall_EDE.csv"

echo "1. Convert a file"
start_program
size1=$(window_size "$window")
[ "${size1%x*}" -ge 763 ] && [ "${size1#*x}" -ge 655 ] || fail "window size $size1, expected at least 763x655"
click_at "$window" 500 176   # Edit1
xdotool key ctrl+a
xdotool type --delay 5 "$work/hall_EDE.csv"
click_at "$window" 892 791   # Button1, "Run"
output=$(wait_for_document)
[ -n "$output" ] || fail "no document was saved"
[[ "$(basename "$output")" =~ ^conversion[0-9]{12}\.JSON$ ]] || fail "unexpected output name $output"
cmp "$data/hall_expected.JSON" "$output" ||
    fail "the saved document differs: $(diff "$data/hall_expected.JSON" "$output")"
keep_picture "$window" "$screenshot"
echo "screenshot: $screenshot"
stop_process app_pid

echo "2. Window size at a scale factor of 1.25"
export QT_SCALE_FACTOR=1.25
start_program
size125=$(window_size "$window")
# 1.25 times the size at 1 on each axis, to a hundredth: the fonts' hinting differs a little.
for axis in width height; do
    if [ $axis = width ]; then at1=${size1%x*} at125=${size125%x*}; else at1=${size1#*x} at125=${size125#*x}; fi
    ratio=$((1000 * at125 / at1))
    [ "$ratio" -ge 1237 ] && [ "$ratio" -le 1263 ] || fail "window size $size125 at 1.25, $size1 at 1"
done
stop_process app_pid
unset QT_SCALE_FACTOR

echo "3. Abort in the error box"
rm -f "$work"/conversion*.JSON
start_program
click_at "$window" 500 176   # Edit1
xdotool key ctrl+a
xdotool type --delay 5 "$work/hall_EDE.csv"
click_at "$window" 700 261   # the field of ComboBox1
xdotool key End x            # typing into the field leaves no item selected
click_at "$window" 892 791   # "Run"
box=$(find_visible_window '^Error$')
[ -n "$box" ] || fail "the error box did not appear"
xdotool windowfocus --sync "$box"
wait_for_focus "$box" "the error box"
abort_error_box app_pid
[ -z "$(find "$work" -maxdepth 1 -name 'conversion*.JSON')" ] || fail "a document was saved despite the error"

# From here on, a window manager gives the keyboard focus to a dialog and back to the window, as on
# a desktop.
start_window_manager || fail "openbox did not start"

# The visible windows of the program other than the main window and those named in $1 (ids
# separated by blanks): its dialogs, boxes and popups.
other_windows() {
    xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | grep -vx -e "$window" ${1:+$(printf -- '-e %s ' $1)} || true
}

# Waits up to 10 s for a visible window of the program besides the main window and until it has
# the keyboard's focus; sets dialog to its id. $1 names it in the failure.
wait_for_dialog() {
    dialog=""
    wait_until 10 eval '[ -n "$(other_windows)" ]' || fail "$1 did not appear"
    dialog=$(other_windows | head -n 1)
    wait_for_focus "$dialog" "$1"
}

# Waits up to 10 s until the window with id dialog is no longer visible and the keyboard's focus is
# on a window of the program again (the main window, or a box that the dialog's end opened).
wait_for_dialog_gone() {
    wait_until 10 eval '! is_visible_window "$dialog"' || fail "the window $dialog did not go"
    wait_until 10 eval '[ "$(xdotool getwindowpid "$(xdotool getwindowfocus 2>/dev/null)" 2>/dev/null)" = "$app_pid" ]' ||
        fail "the keyboard's focus did not come back to the program after the window $dialog"
}

echo "4. A file given to the program"
mkdir -p "$work/given" "$work/commas"
cp "$data/hall_EDE.csv" "$work/given/hall_EDE.csv"
start_program "$work/given/hall_EDE.csv"
click_at "$window" 892 791   # "Run"
output=$(wait_for_document "$work/given")
[ -n "$output" ] || fail "the file given to the program was not converted"
cmp "$data/hall_expected.JSON" "$output" ||
    fail "the saved document differs: $(diff "$data/hall_expected.JSON" "$output")"
stop_process app_pid
tr ';' ',' <"$data/hall_EDE.csv" >"$work/commas/hall_EDE.csv"
start_program "$work/commas/hall_EDE.csv"
click_at "$window" 892 791   # "Run"
wait_for_dialog "the information box"
keep_picture "$dialog" "${screenshot%.png}-nothing-used.png"
echo "information box: ${screenshot%.png}-nothing-used.png"
xdotool key Return
wait_for_dialog_gone
[ -z "$(find "$work/commas" -maxdepth 1 -name 'conversion*.JSON')" ] || fail "a document was saved for the ','-separated file"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the information box"
# A file of another folder dropped on the window's upper part, where the file boxes are, as from a
# file manager: it is the file choice, and "Run" converts it.
mkdir -p "$work/dropped"
cp "$data/hall_EDE.csv" "$work/dropped/hall_EDE.csv"
eval "$(xdotool getwindowgeometry --shell "$window")"
/usr/bin/python3 "$(dirname "$0")/../xdnd_drop.py" "$window" $((WIDTH / 2)) $((HEIGHT / 5)) "$work/dropped/hall_EDE.csv" ||
    fail "the window did not take the dropped file"
# xdnd_drop.py has its answer once the window has taken the file: "Run" converts it.
click_at "$window" 892 791   # "Run"
output=$(wait_for_document "$work/dropped")
[ -n "$output" ] || fail "the dropped file was not converted"
cmp "$data/hall_expected.JSON" "$output" || fail "the document of the dropped file differs"
stop_process app_pid

echo "5. Convert with the keyboard alone"
# The whole conversion from the keyboard; $1 names the screen in messages, $2 is its size (WxH).
convert_with_keyboard() {
    rm -f "$work"/conversion*.JSON
    start_program
    # The window's client area lies on the screen, "Run" with it (xwininfo tells where a window
    # that the window manager framed lies; xdotool counts the frame twice).
    local left top width height
    read -r left top width height < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le "${2%x*}" ] && [ $((top + height)) -le "${2#*x}" ] ||
        fail "$1: the window at $left,$top ${width}x$height leaves the $2 screen"
    # "File to Import:" has the focus when the window opens. Cancel the dialog once, so the name is
    # typed into the second dialog of this window.
    xdotool key space
    wait_for_dialog "the file dialog"
    xdotool key Escape
    wait_for_dialog_gone
    wait_for_dialog "the message box"
    xdotool key Return
    wait_for_dialog_gone
    xdotool key space
    wait_for_dialog "the file dialog"
    xdotool type --delay 20 "hall_EDE.csv"
    # The name completer shows its popup for the name: Return is for it, once it is there (a popup
    # that came after the dialog had gone would take the keyboard).
    wait_until 10 eval '[ -n "$(other_windows "$dialog")" ]' || fail "$1: the name completer showed no popup"
    popup=$(other_windows "$dialog" | head -n 1)
    xdotool key Return
    wait_until 10 eval '! is_visible_window "$popup"' || fail "$1: the name completer's popup did not go"
    wait_for_dialog_gone
    wait_for_focus "$window" "$1: the window after the file dialog"
    xdotool key Tab shift+Tab shift+Tab   # to Edit1 and back, then back once more to "Run"
    xdotool key space
    output=$(wait_for_document)
    [ -n "$output" ] || fail "$1: no document was saved: the keyboard did not come back to the window"
    cmp "$data/hall_expected.JSON" "$output" ||
        fail "the saved document differs: $(diff "$data/hall_expected.JSON" "$output")"
    stop_process app_pid
}

echo "   on a screen scaled by 2"
QT_SCALE_FACTOR=2 convert_with_keyboard "scaled by 2" 2560x1600
echo "   on a 1366 x 768 screen"
stop_process wm_pid
end_x_session
start_xvfb 1366x768x24
start_window_manager || fail "openbox did not start on the 1366 x 768 screen"
convert_with_keyboard "1366 x 768" 1366x768

echo "PASSED"
