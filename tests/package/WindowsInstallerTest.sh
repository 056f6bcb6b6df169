#!/usr/bin/env bash
# WindowsInstallerTest.sh SETUP_EXE SAMPLE
# The Windows installer under Wine, in a fresh prefix of its own: a silent install for the user,
# its files, registry keys and Start-menu link; both installed programs loading with only the DLLs
# the installer put beside them (--version); then a silent uninstall, after which nothing is left
# but the settings folder it keeps.
set -euo pipefail

setup=$1 sample=$2
wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
    echo "Windows installer test skipped: wine64 is missing"
    exit 77
fi
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/channel-editor-setup.XXXXXX")
export WINEPREFIX="$tmp/prefix" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
finish() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
"$wine" wineboot -i >/dev/null 2>&1
user_dir=$(ls -d "$WINEPREFIX/drive_c/users/"* | grep -v '/Public$' | head -1)
install_dir="$user_dir/AppData/Local/Programs/channel-editor"
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
settings_dir="$user_dir/AppData/Local/channel-editor"
reg_value() { "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n {$1=""; $2=""; sub(/^  /, ""); print}'; }
reg_default() { "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk '$1 == "(Default)" {$1=""; $2=""; sub(/^  /, ""); print}'; }

# A silent install for this user.
"$wine" "$setup" /S || fail "the silent install ended with $?"
"$wineserver" -w
for file in channel-editor.exe qdstool.exe Uninstall.exe Qt6Core.dll platforms/qwindows.dll sample.qds; do
    [ -f "$install_dir/$file" ] || fail "the install lacks $file: $(ls "$install_dir" 2>&1)"
done
[ -f "$start_menu/Channel Editor for DI-20.lnk" ] || fail "no Start-menu link: $(ls "$start_menu" 2>&1)"
[ "$(reg_default 'HKCU\Software\Classes\.qds')" = qds.File ] || fail ".qds is not qds.File"
command=$(reg_default 'HKCU\Software\Classes\qds.File\shell\open\command')
[[ "$command" == *'\Programs\channel-editor\channel-editor.exe" "%1"' ]] || fail "the open command is $command"
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\channel-editor'
[ "$(reg_value "$uninstall" DisplayVersion)" = 1.0.0.4 ] || fail "the apps list entry has no version"
[ -n "$(reg_value "$uninstall" EstimatedSize)" ] || fail "the apps list entry has no size"
[[ "$(reg_value "$uninstall" DisplayIcon)" == *channel-editor.exe,0 ]] || fail "the apps list entry has no icon"
[[ "$(reg_value "$uninstall" QuietUninstallString)" == *'Uninstall.exe" /S' ]] || fail "no silent uninstall"

# The installed programs load with what the installer put beside them (no WINEPATH here).
for program in channel-editor qdstool; do
    version=$("$wine" "$install_dir/$program.exe" --version 2>&1 | tr -d '\r' || true)
    [[ "$version" == "$program 1.0.0.4 (Qt "* ]] || fail "the installed $program --version printed: $version"
done
# Installed, the editor writes no association of its own: the installer's stays as it was.
[ "$(reg_default 'HKCU\Software\Classes\qds.File\shell\open\command')" = "$command" ] ||
    fail "the association changed"

# Something of the user's in the settings folder, which a silent uninstall keeps.
mkdir -p "$settings_dir"
echo "[Values]" >"$settings_dir/VA_Rera.ini"
# The uninstaller runs a copy of itself from the temporary folder; wait for every process of the
# prefix to end.
"$wine" "$install_dir/Uninstall.exe" /S || fail "the silent uninstall ended with $?"
"$wineserver" -w
[ ! -e "$install_dir" ] || fail "left in the install folder: $(cd "$install_dir" && find . | head)"
[ ! -e "$start_menu/Channel Editor for DI-20.lnk" ] || fail "the Start-menu link is left"
[ -z "$(reg_default 'HKCU\Software\Classes\.qds')" ] || fail "the .qds key is left"
[ -z "$(reg_value "$uninstall" DisplayName)" ] || fail "the apps list entry is left"
[ -f "$settings_dir/VA_Rera.ini" ] || fail "the silent uninstall removed the settings it should keep"
echo "Windows installer: installed, ran and uninstalled in a fresh prefix"
