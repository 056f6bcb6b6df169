#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the CMake emulator of the Windows build, so
# ctest runs every Windows test through it. The prefix is a private one (QDS_WINEPREFIX, made with
# wineboot on first use), the Qt and MinGW runtime DLLs come from where the build found them, and
# no Mono or Gecko installer is offered.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
: "${QDS_WINEPREFIX:=${TMPDIR:-/tmp}/channel-editor-wine-$(id -u)}"
: "${QDS_QT_WINDOWS:=$("$here/build-qt-windows.sh" --print-prefix)}"

export WINEPREFIX="$QDS_WINEPREFIX"
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Without a console Qt sends its messages (QtTest's report too) to the debugger, not to stderr.
export QT_FORCE_STDERR_LOGGING="${QT_FORCE_STDERR_LOGGING:-1}"

wine=$(command -v wine64 || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
fi
if [ -z "$wine" ]; then
    echo "wine-run: wine64 is not installed" >&2
    exit 127
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1
fi

# Wine sees the Linux file system as drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(winpath "$QDS_QT_WINDOWS/bin");$(winpath "$gcc_runtime");$(winpath /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH="$(winpath "$QDS_QT_WINDOWS/plugins")"

# Wine keeps every QT_ variable of the Linux environment away from Windows programs (they would
# steer the Linux Qt of the host); a WINE prefix passes one through, as QT_ without the prefix.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)

exec "$wine" "$@"
