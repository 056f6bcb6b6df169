#!/usr/bin/env bash
# Packs the Windows build into dist/channel-editor-<version>-win64.zip: one folder with the two
# programs, the Qt and MinGW runtime DLLs they load, the Windows platform and style plugins, Qt's
# Russian texts in translations/, sample.qds and README.txt. Refuses to pack when a program needs a DLL the folder lacks.
#   scripts/package-windows.sh BUILD_DIR ZIP
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build=$1 zip=$2
qt="$("$repo/scripts/build-qt-windows.sh" --print-prefix)"
name="$(basename "$zip" .zip)"
stage="$build/package/$name"
strip=x86_64-w64-mingw32-strip

rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
cp "$build/bin/channel-editor.exe" "$build/bin/qdstool.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$qt/bin/Qt6SerialPort.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The build copied Debian's catalogues (the .qm files are the same on every platform).
cp "$build/bin/translations/"*.qm "$stage/translations/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$stage/"
done
"$strip" --strip-debug "$stage"/*.exe "$stage"/*.dll
cp "$repo/examples/sample.qds" "$stage/"
# Notepad reads UTF-8 with a byte-order mark and Windows line ends.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$repo/scripts/windows-readme.txt"; } >"$stage/README.txt"

# Every DLL a program or plugin loads is in the folder or is part of Windows (Wine's own DLLs
# stand for those).
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
missing=0
while IFS= read -r file; do
    while IFS= read -r dll; do
        lower=$(echo "$dll" | tr 'A-Z' 'a-z')
        case "$lower" in api-ms-win-* | ext-ms-*) continue ;; esac # API sets the loader resolves
        if [ ! -e "$stage/$dll" ] && [ ! -e "$system_dlls/$lower" ]; then
            echo "package-windows: $file needs $dll, which is not in the package" >&2
            missing=1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\tDLL Name: //p')
done < <(find "$stage" -name '*.exe' -o -name '*.dll')
[ $missing -eq 0 ] || exit 1

mkdir -p "$(dirname "$zip")"
rm -f "$zip"
zip_abs="$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")"
(cd "$build/package" && zip -qr -X "$zip_abs" "$name")
echo "Wrote $zip ($(du -h "$zip" | cut -f1))"
