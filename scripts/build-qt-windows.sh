#!/usr/bin/env bash
# Makes Qt 6.4.2 for Windows x86-64 (MinGW-w64) ready in a cache folder and prints nothing else
# but progress. With the ready archive (../shared/toolchains beside the clone, or
# QDS_QT_WINDOWS_ARCHIVE) it unpacks it, in seconds. Without it, it builds the same Qt from
# Debian's qt6-base and qt6-serialport 6.4.2 source packages with the same flags: about an hour
# on two cores. Nothing else is downloaded.
#
#   scripts/build-qt-windows.sh                 make the Qt folder ready
#   scripts/build-qt-windows.sh --print-prefix  print the Qt folder (ready or not) and stop
#   scripts/build-qt-windows.sh --archive       print the archive path when it exists, else fail
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
name=qt-6.4.2-mingw-w64-x86_64
cache="${QDS_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/channel-editor}"
prefix="$cache/$name"
archive="${QDS_QT_WINDOWS_ARCHIVE:-$repo/../shared/toolchains/$name.tar.xz}"
stamp="$prefix/.ready"

case "${1:-}" in
--print-prefix)
    echo "$prefix"
    exit 0
    ;;
--archive)
    [ -f "$archive" ] && echo "$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")"
    exit $?
    ;;
"") ;;
*)
    echo "usage: $0 [--print-prefix | --archive]" >&2
    exit 2
    ;;
esac

if [ -f "$stamp" ]; then
    exit 0
fi

if [ -f "$archive" ]; then
    echo "Unpacking $archive into $cache"
    mkdir -p "$cache"
    rm -rf "$prefix"
    tar -xf "$archive" -C "$cache"
    touch "$stamp"
    exit 0
fi

# --- The fallback: build Qt from Debian's sources, as ../shared/toolchains/README.md describes. ---
echo "No $archive: building Qt 6.4.2 for Windows from Debian's sources (about an hour on two cores)"
for tool in x86_64-w64-mingw32-g++-posix dpkg-source cmake ninja /usr/lib/qt6/libexec/moc; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-qt-windows: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

work="$cache/qt-build"
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# A private apt state with only the bookworm source lines, so the system's lists stay as they are.
cat >"$work/apt/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian bookworm main
SOURCES
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "qt6-base=6.4.2+dfsg-10" qt6-serialport)

base_src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
serial_src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-serialport-6.4.2*' | head -n1)
if [ -z "$base_src" ] || [ -z "$serial_src" ]; then
    echo "build-qt-windows: the source packages did not unpack" >&2
    exit 1
fi

# The Windows platform plugin: Debian's source leaves out the WinTab header, and the DirectWrite
# font database is built only together with Direct2D, which is off here.
(
    cd "$base_src/src/plugins/platforms/windows"
    sed -i 's/#if QT_CONFIG(tabletevent)/#if 0/' qwindowscontext.cpp qwindowspointerhandler.cpp qwindowspointerhandler.h
    sed -i 's/CONDITION QT_FEATURE_tabletevent/CONDITION FALSE/' CMakeLists.txt
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' qwindowsintegration.cpp
)

staging="$work/prefix"
host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR=)

cmake -G Ninja -S "$base_src" -B "$work/build-base" "${toolchain[@]}" "${host[@]}" \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_icu=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF
cmake --build "$work/build-base" --parallel
cmake --install "$work/build-base"

cmake -G Ninja -S "$serial_src" -B "$work/build-serialport" "${toolchain[@]}" "${host[@]}" \
    -DCMAKE_PREFIX_PATH="$staging" -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release
cmake --build "$work/build-serialport" --parallel
cmake --install "$work/build-serialport"

find "$staging" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-debug {} +

rm -rf "$prefix"
mv "$staging" "$prefix"
touch "$stamp"
rm -rf "$work"
echo "Qt for Windows is ready in $prefix"
