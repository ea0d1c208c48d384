# Sourced by the scripts that run the native window under wine: an X server of its own (Xvfb) and a
# wine session that draws there. A wine session lives as long as its server; a session started
# without a display cannot make windows, so any earlier session of the prefix is ended first, and
# this one when the script ends. Needs: wine_prefix (absolute), work (a scratch folder).

wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/cmake/toolchains/wine-run"
xvfb_pid=""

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

end_wine_session() {
    WINEPREFIX="$wine_prefix" wineserver -k >/dev/null 2>&1 || true
    # The server ends a moment after it is told to; the next session must not find it.
    WINEPREFIX="$wine_prefix" wineserver -w >/dev/null 2>&1 || true
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}

# Starts Xvfb on a free display and exports DISPLAY and KORVALINE_WINE_DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
    export KORVALINE_WINE_DISPLAY="$DISPLAY"
}
