#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the tools need.
# Does nothing when all of them are already there.
set -euo pipefail

# What building the two programs and the Debian package needs (`install-deps.sh --package`, as
# `make deb` calls it)...
packages=(
    cmake ninja-build g++ make pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
    qt6-l10n-tools
    libgl-dev
    librsvg2-bin dpkg-dev
)
# ...and what the tests, the benchmarks, the Windows build and the tools need besides.
if [ "${1:-}" != "--package" ]; then
    packages+=(
        qt6-translations-l10n
        libbenchmark-dev
        clang libclang-rt-14-dev
        socat xvfb xauth dtv-scan-tables
        fonts-dejavu-core poppler-utils
        desktop-file-utils xdg-utils lintian appstream devscripts
        icoutils nsis
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 zip
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
