#!/usr/bin/env bash
# The Windows build's whole CTest suite under Wine, in a fresh private prefix (made with wineboot,
# removed afterwards), with the offscreen platform. COM5 of that prefix carries the COM-port end
# to end against the Linux build's receiver-sim.
#   scripts/test-windows.sh BUILD_DIR
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/channel-editor-wine.XXXXXX")
export QDS_WINEPREFIX="$prefix"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
finish() {
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap finish EXIT

# The server stays up between tests rather than starting again for each; making the prefix takes
# a while and is done once, before the first test's clock starts.
WINEPREFIX="$prefix" "$wineserver" -p
"$repo/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1

cd "$build"
ctest --output-on-failure --timeout 300
