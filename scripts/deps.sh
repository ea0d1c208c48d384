# Installs the Debian packages that the build needs when any is missing. Sourced by scripts/run and
# scripts/test, which pass the package names they need.
korvaline_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What every build needs: the compiler, CMake, Qt 6 Widgets with its platform plugins.
KORVALINE_BUILD_PACKAGES=(g++ cmake make qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core)

# The Windows build (scripts/test-windows): mingw-w64's compiler, GoogleTest's sources and wine; for
# the native window's tests an X server, a window manager, xdotool, and ImageMagick for the
# screenshot.
KORVALINE_WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb xauth xdotool openbox
    imagemagick)

# The Debian package and its checks (scripts/test-package).
KORVALINE_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream lintian)
