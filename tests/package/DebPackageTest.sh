#!/usr/bin/env bash
# DebPackageTest.sh BUILD_DIR CPACK SAMPLE
# Builds the package from the build as `make deb` does (into a temporary folder), checks what it
# holds and declares, passes it through lintian (no error or warning), hardening-check (both
# programs), desktop-file-validate and appstreamcli, then unpacks it with dpkg-deb -x and runs the
# unpacked programs: both programs' --help and --version without a display, the editor's one-line
# refusal to start without one, qdstool's dump and PDF of the sample, and the editor started
# offscreen on the sample.
set -euo pipefail

build=$1 cpack=$2 sample=$3
if ! command -v dpkg-deb >/dev/null; then
    echo "deb package test skipped: dpkg-deb is missing"
    exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/channel-editor-deb.XXXXXX")
editor_pid=
finish() {
    if [ -n "$editor_pid" ]; then
        kill "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && "$cpack" -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1) || {
    cat "$tmp/cpack.log" >&2
    fail "cpack did not build the package"
}
deb="$tmp/package/channel-editor_1.0.0.4-1_amd64.deb"
app_id=example.c_seed_85ebc9b0.ChannelEditor
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$tmp/package")"

# What the package holds.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/contents"
for file in /usr/bin/channel-editor /usr/bin/qdstool \
    /usr/share/applications/$app_id.desktop \
    /usr/share/metainfo/$app_id.metainfo.xml \
    /usr/share/mime/packages/channel-editor.xml \
    /usr/share/icons/hicolor/16x16/apps/channel-editor.png \
    /usr/share/icons/hicolor/48x48/apps/channel-editor.png \
    /usr/share/icons/hicolor/256x256/apps/channel-editor.png \
    /usr/share/icons/hicolor/scalable/apps/channel-editor.svg \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-di20-qds.png \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-di20-qds.svg \
    /usr/share/man/man1/qdstool.1.gz \
    /usr/share/man/man1/channel-editor.1.gz \
    /usr/share/doc/channel-editor/changelog.Debian.gz \
    /usr/share/doc/channel-editor/copyright; do
    grep -qx "$file" "$tmp/contents" || fail "the package lacks $file"
done

# What it needs, as dpkg-shlibdeps found it.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    [[ ",$depends" == *", $library"* || "$depends" == "$library"* ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = channel-editor ] || fail "the package is not named channel-editor"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0.4-1 ] || fail "the package's version is not 1.0.0.4-1"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" != *example.org* && "$maintainer" != *"Example Software"* ]] ||
    fail "the maintainer is a placeholder: $maintainer"
# The long description says more than the synopsis, in lines of at most 80 columns.
dpkg-deb -f "$deb" Description >"$tmp/description"
[ "$(sed -n 1p "$tmp/description")" != "$(sed -n 2p "$tmp/description" | sed 's/^ //')" ] ||
    fail "the description repeats its synopsis"
long=$(awk 'length > 80' "$tmp/description")
[ -z "$long" ] || fail "description lines over 80 columns: $long"

# Debian's own checks, where they are installed (scripts/install-deps.sh installs them).
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || true
    if grep -E '^(E|W): ' "$tmp/lintian"; then
        fail "lintian found errors or warnings"
    fi
else
    echo "lintian not run: it is missing"
fi

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/$app_id.desktop" ||
        fail "the desktop entry does not validate"
else
    echo "desktop entry not validated: desktop-file-validate is missing"
fi
for page in qdstool channel-editor; do
    gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "the manual page of $page is not a gzip file"
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
    fi
done
zcat "$root/usr/share/doc/channel-editor/changelog.Debian.gz" | head -1 | grep -q '^channel-editor (1.0.0.4-1) ' ||
    fail "the changelog does not start with this version"
desktop="$root/usr/share/applications/$app_id.desktop"
for key in 'Name=' 'Name\[ru\]=' 'GenericName=' 'GenericName\[ru\]=' 'Comment=' 'Comment\[ru\]=' \
    'Keywords=.*satellite;.*channel list;' 'Keywords\[ru\]=.*спутник;.*каналы;' 'Categories=Utility;'; do
    grep -q "^$key" "$desktop" || fail "the desktop entry lacks ^$key"
done
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$tmp/appstream" 2>&1 ||
        fail "appstreamcli: $(cat "$tmp/appstream")"
    grep -q "<id>$app_id</id>" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo's id is not the desktop entry's"
else
    echo "metainfo not validated: appstreamcli is missing"
fi
if command -v hardening-check >/dev/null; then
    # Control-flow protection is compiled in, but Debian 12's C start files lack its note, so no
    # program linked here can carry it: that one check is left out.
    hardening-check --nocfprotection "$root/usr/bin/channel-editor" "$root/usr/bin/qdstool" >"$tmp/hardening" 2>&1 ||
        fail "hardening-check: $(cat "$tmp/hardening")"
else
    echo "hardening not checked: hardening-check is missing"
fi

# Without a display, --help and --version answer and a start says why it cannot in one line.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$tmp/home" "$@"; }
mkdir -p "$tmp/home"
headless "$root/usr/bin/channel-editor" --help >"$tmp/help" || fail "channel-editor --help failed"
grep -q "^Usage: channel-editor" "$tmp/help" || fail "channel-editor --help printed: $(head -3 "$tmp/help")"
[ "$(awk 'length > 80' "$tmp/help")" = "" ] || fail "channel-editor --help is wider than 80 columns"
headless "$root/usr/bin/channel-editor" --version >"$tmp/version" || fail "channel-editor --version failed"
grep -q "^channel-editor 1.0.0.4 (Qt 6" "$tmp/version" || fail "channel-editor --version printed: $(cat "$tmp/version")"
status=0
headless "$root/usr/bin/channel-editor" "$sample" >"$tmp/nodisplay.out" 2>"$tmp/nodisplay.err" || status=$?
[ "$status" = 1 ] || fail "without a display the editor ended with $status: $(cat "$tmp/nodisplay.err")"
[ "$(wc -l <"$tmp/nodisplay.err")" = 1 ] && grep -q "no display" "$tmp/nodisplay.err" ||
    fail "without a display the editor said: $(cat "$tmp/nodisplay.err")"
status=0
headless "$root/usr/bin/channel-editor" --lang de 2>"$tmp/badlang.err" || status=$?
[ "$status" = 2 ] || fail "a wrong --lang ended with $status"

# The unpacked programs run from where they are, with a home of their own.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen
"$root/usr/bin/qdstool" --help >"$tmp/help" || fail "qdstool --help failed"
grep -q "^Usage: qdstool COMMAND" "$tmp/help" || fail "qdstool --help printed: $(head -3 "$tmp/help")"
"$root/usr/bin/qdstool" dump "$sample" >"$tmp/dump.json" || fail "qdstool dump of the sample failed"
grep -q '"channels"' "$tmp/dump.json" || fail "qdstool dump printed no channels"
"$root/usr/bin/qdstool" export-pdf "$sample" "$tmp/sample.pdf" || fail "qdstool export-pdf of the sample failed"
[ "$(head -c 5 "$tmp/sample.pdf")" = "%PDF-" ] || fail "qdstool export-pdf wrote no PDF"

# The editor on the sample: its start registers the .qds type in the (temporary) home before
# it opens the file; it must still run once that is done, until it is stopped.
"$root/usr/bin/channel-editor" "$sample" >"$tmp/editor.log" 2>&1 &
editor_pid=$!
registered="$XDG_DATA_HOME/mime/packages/di20-channel-editor.xml"
for _ in $(seq 600); do
    [ -f "$registered" ] && break
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
done
[ -f "$registered" ] || fail "the editor did not start: $(cat "$tmp/editor.log")"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended on the sample: $(cat "$tmp/editor.log")"
echo "package $(basename "$deb"): $(wc -l <"$tmp/contents") entries, Depends: $depends"
