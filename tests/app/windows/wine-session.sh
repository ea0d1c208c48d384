# Sourced by the scripts that run the native window under wine: an X server of its own (Xvfb,
# x-session.sh) and a wine session that draws there. A wine session lives as long as its server;
# a session started without a display cannot make windows, so any earlier session of the prefix is
# ended first, and this one when the script ends. Needs: wine_prefix (absolute), work (a scratch
# folder).

source "$(dirname "${BASH_SOURCE[0]}")/../x-session.sh"
wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/cmake/toolchains/wine-run"

end_wine_session() {
    WINEPREFIX="$wine_prefix" wineserver -k >/dev/null 2>&1 || true
    # The server ends a moment after it is told to; the next session must not find it.
    WINEPREFIX="$wine_prefix" wineserver -w >/dev/null 2>&1 || true
}

# Starts the X server (a screen of $1, 1280x1024x24 unless given) and has wine draw there: exports
# DISPLAY and KORVALINE_WINE_DISPLAY.
start_wine_display() {
    start_xvfb "${1:-1280x1024x24}"
    export KORVALINE_WINE_DISPLAY="$DISPLAY"
}
