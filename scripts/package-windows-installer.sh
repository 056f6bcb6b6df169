#!/usr/bin/env bash
# Builds the Windows installer from the folder the zip is packed from (scripts/package-windows.sh
# leaves it in BUILD_DIR/package/): makensis (Debian's nsis) with packaging/windows/channel-editor.nsi.
# The uninstaller removes exactly the files put in, listed here from the folder.
#   scripts/package-windows-installer.sh BUILD_DIR VERSION SETUP_EXE
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build=$1 version=$2 setup=$3
stage="$build/package/channel-editor-$version-win64"
[ -f "$stage/channel-editor.exe" ] || { echo "package-windows-installer: no $stage (make windows first)" >&2; exit 1; }
command -v makensis >/dev/null || { echo "package-windows-installer: makensis is missing (Debian's nsis)" >&2; exit 1; }

list="$(cd "$build" && pwd)/package/uninstall-list.nsh"
{
    (cd "$stage" && find . -type f | sort) | while IFS= read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "$(echo "${file#./}" | tr / '\\')"
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "$(echo "${dir#./}" | tr / '\\')"
    done
} >"$list"

mkdir -p "$(dirname "$setup")"
setup_abs="$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$(cd "$stage" && pwd)" -DSTAGE_LIST="$list" \
    -DOUTFILE="$setup_abs" -DICON="$(cd "$build" && pwd)/app/window/icons/channel-editor.ico" \
    "$repo/packaging/windows/channel-editor.nsi"
echo "Wrote $setup ($(du -h "$setup" | cut -f1))"
