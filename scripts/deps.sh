# What the scripts share: the Debian packages each of them (and each step of scripts/test) needs,
# their installer, and the record of checks that scripts/test counts. Sourced by the scripts.

# Prints the packages given that are not installed, each once (a package named by two steps is
# installed once).
korvaline_missing_packages() {
    [ $# -gt 0 ] || return 0
    local installed
    installed=$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '$4 == "installed" { print $1 }')
    printf '%s\n' "$@" | sort -u | grep -vxF -f <(echo "$installed") || true
}

# apt-get as root, without questions, after the package lists are updated (once per run of a
# script: korvaline_apt_update).
korvaline_apt_get() {
    korvaline_apt_update || return 1
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
korvaline_apt_update() {
    [ -z "${KORVALINE_APT_UPDATED:-}" ] || return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q || return 1
    export KORVALINE_APT_UPDATED=1
}

# Installs the packages given that are missing, in one apt-get call.
korvaline_install_packages() {
    local missing
    mapfile -t missing < <(korvaline_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    korvaline_apt_get install -y -q --no-install-recommends "${missing[@]}"
}

# Downloads the packages given that are missing, and what they need, into apt's cache without
# installing them; korvaline_install_packages then installs them from there.
korvaline_download_packages() {
    local missing
    mapfile -t missing < <(korvaline_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Downloading missing packages: ${missing[*]}"
    korvaline_apt_get install --download-only -y -q --no-install-recommends "${missing[@]}"
}

# What every build needs: the compiler, CMake and Ninja (the presets' generator), Qt 6 Widgets with
# its platform plugins.
KORVALINE_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core)

# The formatting check (scripts/check-format, clang-format 15 for InsertBraces) and the check of
# names (scripts/check-names: clang-tidy over the compile commands of configured builds, the Qt
# window's with Qt's headers, the Windows window's with mingw-w64's and the tests' with GoogleTest's;
# its --fix needs clang-tools-14 too).
KORVALINE_FORMAT_PACKAGES=(clang-format-15 clang-tidy-14 python3 cmake make g++ git qt6-base-dev libgl-dev
    g++-mingw-w64-x86-64-posix libgtest-dev libgmock-dev)

# The test suites on Linux (the dev and asan steps): GoogleTest; the window's end-to-end test (a
# virtual X server, xdotool and xwininfo, a window manager, Python's Xlib for a dropped file); the
# accessibility test (a session bus, the accessibility bus and Python's AT-SPI bindings); the fonts
# of the window's font tables and the Adwaita style of its screen tables (adwaita-qt6).
KORVALINE_SUITE_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils openbox python3-xlib
    dbus-daemon at-spi2-core python3-pyatspi adwaita-qt6 fonts-dejavu-core fonts-noto-core fonts-cantarell
    fonts-liberation2)

# The benchmarks, which the dev step builds so that they keep compiling.
KORVALINE_BENCH_PACKAGES=(libbenchmark-dev rapidjson-dev nlohmann-json3-dev)

# The fuzz targets (scripts/fuzz): clang with its libFuzzer runtime. No Qt: the window is not built.
KORVALINE_FUZZ_PACKAGES=(cmake ninja-build clang libclang-rt-14-dev)

# The portable step: the JSON library's and the engine's suites only, without Qt.
KORVALINE_PORTABLE_PACKAGES=(g++ cmake ninja-build libgtest-dev libgmock-dev)

# The Windows build (scripts/test-windows): mingw-w64's compiler, GoogleTest's sources and wine; for
# the native window's tests an X server, a window manager (and xprop, which sees it start), xdotool, Python's Xlib for a file dropped
# from another X client, and ImageMagick for the screenshot; for the Windows packages (scripts/test-windows-package) wixl, which builds the MSI,
# msitools, which reads it, and binutils' strings, which reads the shortcut.
KORVALINE_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb xauth xdotool x11-utils openbox
    python3-xlib imagemagick wixl msitools binutils fonts-noto-core)

# The Debian package and its checks (scripts/test-package), on top of a build; the shared MIME
# database that types an EDE export's name, and Python, which reads the metainfo and the changelog.
KORVALINE_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream lintian xvfb xauth xdotool shared-mime-info python3)

# The presets build with Ninja. A build folder that an older checkout configured for another
# generator cannot be configured again as it is: its cache and CMake's own files go, so that the
# next build starts afresh, and what else it keeps (the wine prefix, the fuzz corpora) stays.
korvaline_use_preset_generator() {
    local cache=$1/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
        rm -rf "$cache" "$1/CMakeFiles"
    fi
}

# Runs a command that builds (configures, compiles, links or packages) for a step, and records
# when it ran: scripts/test sets KORVALINE_TIMES to a file per step, and its summary gives the
# step's build time (these records, overlaps counted once) and the rest of its time, the tests'.
korvaline_build() {
    local start=$EPOCHREALTIME status=0
    "$@" || status=$?
    [ -z "${KORVALINE_TIMES:-}" ] || echo "build $start $EPOCHREALTIME" >>"$KORVALINE_TIMES"
    return $status
}

# A check of a script's own (not a test of a GoogleTest suite) that passed or failed. scripts/test
# sets KORVALINE_RESULTS to a file per step and counts these in its closing line.
korvaline_passed() {
    echo "ok: $*"
    [ -z "${KORVALINE_RESULTS:-}" ] || echo "passed $*" >>"$KORVALINE_RESULTS"
}
korvaline_failed() {
    echo "FAILED: $*" >&2
    [ -z "${KORVALINE_RESULTS:-}" ] || echo "failed $*" >>"$KORVALINE_RESULTS"
}
