#!/usr/bin/env bash
# Runs a Windows test program that makes windows under wine, in an X server of its own with a
# window manager, as a Windows desktop has one:
#   run_with_display.sh <wine prefix> <program> [arguments...]
# Without one, wine waits up to 2 s for a window manager each time a shown window is hidden.
# Exits 77 (skipped) when Xvfb, openbox, xprop or wine is not installed.
set -euo pipefail
wine_prefix=$(realpath -m "$1")
program=$2
shift 2
work=$(mktemp -d)
source "$(dirname "$0")/wine-session.sh"
require_tools Xvfb openbox xprop wine wineserver
cleanup() {
    end_wine_session
    end_x_session
    rm -rf "$work"
}
trap cleanup EXIT
end_wine_session
# Room for the window at every resolution the suite tries: a window is never larger than the screen.
start_wine_display 2560x1600x24
start_window_manager
"$wine_run" "$wine_prefix" "$program" "$@"
