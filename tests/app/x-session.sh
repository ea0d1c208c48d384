# Sourced by the scripts that drive a window in an X server of their own (Xvfb), with a window
# manager where the keyboard's focus must move as on a desktop. Needs: work (a scratch folder).
# The processes it starts are ended by end_x_session, which a script calls from its exit trap.
# Every wait here waits for a state (a window mapped, a focus, a file, a process ended) and gives up
# after a bound, never sleeps a fixed time.

xvfb_pid=""
# Files a script wants shown beside the work folder's logs when it fails (a program's trace).
more_logs=()

# Says FAILED with its arguments, shows every log of the work folder that is not empty and the
# files of more_logs, and exits 1. A script that reports its failures otherwise defines its own fail
# after sourcing this.
fail() {
    echo "FAILED: $*"
    local log
    for log in "$work"/*.log "${more_logs[@]}"; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}
wm_pid=""

# Exits 77 (skipped) when a tool is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

# Exits 77 (skipped) when the system's Python lacks Xlib (Debian's python3-xlib), which
# xdnd_drop.py needs to drop files on a window.
require_python_xlib() {
    if ! /usr/bin/python3 -c 'import Xlib' >/dev/null 2>&1; then
        echo "SKIPPED: python3-xlib is not installed"
        exit 77
    fi
}

# Ends the process whose id the variable named $1 holds, if any, and empties the variable.
stop_process() {
    local -n pid=$1
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
}

# Runs the command given until it succeeds, for up to $1 seconds; fails when it never does.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Prints the id of the first visible window whose name matches the pattern $1, waiting up to $2
# seconds (20 unless given) for one; prints nothing when none comes. A window that goes while
# xdotool reads its name (a program's short-lived windows as it starts, or those of one that
# ends) makes xdotool end with BadWindow, --sync and all: each look that fails is followed by
# another.
find_visible_window() {
    local pattern=$1 deadline=$((SECONDS + ${2:-20})) found=""
    while :; do
        found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && break
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.05
    done
    echo "$found"
}

# Prints the path of the first document saved in the folder $1 (the work folder when none is
# given), waiting up to 10 s for it; prints nothing when none comes.
wait_for_document() {
    local folder=${1:-$work} found=""
    for _ in $(seq 200); do
        found=$(find "$folder" -maxdepth 1 -name 'conversion*.JSON' | head -n 1)
        [ -n "$found" ] && break
        sleep 0.05
    done
    echo "$found"
}

# Whether the keyboard's focus is on the window $1 (the X server's input focus).
has_input_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Whether the window manager makes the window $1 the active one.
is_active_window() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Whether the window $1 is mapped and visible.
is_visible_window() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"
}

# Prints a digest of the pixels of the window $1 as the X server holds them.
window_pixels() {
    /usr/bin/python3 -c '
import hashlib, sys
from Xlib import X, display
window = display.Display().create_resource_object("window", int(sys.argv[1], 0))
geometry = window.get_geometry()
image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
print(geometry.width, geometry.height, hashlib.sha1(image.data).hexdigest())' "$1" 2>/dev/null
}

# Waits up to $2 seconds (10 unless given) until the window $1 has been drawn: two looks at its
# pixels, a tenth of a second apart, find them the same (a window still drawing changes between
# them). Needs Python's Xlib.
wait_for_still_window() {
    local deadline=$((SECONDS + ${2:-10})) before="" now
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(window_pixels "$1")
        [ -n "$now" ] && [ "$now" = "$before" ] && return 0
        before=$now
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds (10 unless given) until the process whose id the variable named $1 holds
# has ended; then reaps it, empties the variable and sets exit_status to its exit status. Fails
# when the process still runs.
wait_for_exit() {
    local -n process=$1
    wait_until "${2:-10}" eval '! kill -0 "$process" 2>/dev/null' || return 1
    exit_status=0
    wait "$process" || exit_status=$?
    process=""
}

# The error box's Abort, alike in every window: the box has the keyboard's focus on OK, its default
# button; Tab goes on to Abort and space presses it. The program whose id the variable named $1
# holds must then end within 10 s with status 1 (a failure), which nothing else ends it with.
abort_error_box() {
    xdotool key Tab space
    wait_for_exit "$1" 10 || fail "the program still runs after Abort"
    [ "$exit_status" = 1 ] || fail "exit code $exit_status after Abort, expected 1"
}

# Starts Xvfb with a screen of $1 (WxHxDEPTH) on a free display, which it chooses itself and writes
# to file descriptor 3, and exports DISPLAY.
start_xvfb() {
    # An earlier server's display file goes first, lest it be read for this one's.
    rm -f "$work/display"
    # -noreset: a server that resets when its last client goes drops a client that connects in
    # that moment (one program ended, the next tool starting).
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display.new" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if ! wait_until 10 test -s "$work/display.new"; then
        echo "FAILED: Xvfb did not start"
        cat "$work/xvfb.log"
        exit 1
    fi
    mv "$work/display.new" "$work/display"
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    echo "Xvfb on display $DISPLAY"
}

# Whether a window manager runs on the display: it names its check window on the root window
# once it manages the screen.
window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts openbox on the display, with settings and cache folders of the work folder's, and waits
# up to 20 s until it manages the screen (needs xprop); fails when it does not.
start_window_manager() {
    mkdir -p "$work/xdg-config" "$work/xdg-cache"
    XDG_CONFIG_HOME="$work/xdg-config" XDG_CACHE_HOME="$work/xdg-cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    if ! wait_until 20 window_manager_runs; then
        echo "FAILED: openbox did not start"
        cat "$work/openbox.log"
        return 1
    fi
}

end_x_session() {
    stop_process wm_pid
    stop_process xvfb_pid
}
