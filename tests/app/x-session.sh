# Sourced by the scripts that drive a window in an X server of their own (Xvfb), with a window
# manager where the keyboard's focus must move as on a desktop. Needs: work (a scratch folder).
# The processes it starts are ended by end_x_session, which a script calls from its exit trap.

xvfb_pid=""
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

# Prints the path of the first document saved in the folder $1 (the work folder when none is
# given), waiting up to 10 s for it; prints nothing when none comes.
wait_for_document() {
    local folder=${1:-$work} found=""
    for _ in $(seq 100); do
        found=$(find "$folder" -maxdepth 1 -name 'conversion*.JSON' | head -n 1)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# Starts Xvfb with a screen of $1 (WxHxDEPTH) on a free display, which it chooses itself and writes
# to file descriptor 3, and exports DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "FAILED: Xvfb did not start"
        cat "$work/xvfb.log"
        exit 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    echo "Xvfb on display $DISPLAY"
}

# Starts openbox on the display, with settings and cache folders of the work folder's.
start_window_manager() {
    mkdir -p "$work/xdg-config" "$work/xdg-cache"
    XDG_CONFIG_HOME="$work/xdg-config" XDG_CACHE_HOME="$work/xdg-cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
}

end_x_session() {
    stop_process wm_pid
    stop_process xvfb_pid
}
