#!/usr/bin/env bash
# DebPackageTest.sh BUILD_DIR CPACK SAMPLE
# Builds the package from the build as `make deb` does (into a temporary folder), checks what it
# holds and declares, validates its desktop entry, then unpacks it with dpkg-deb -x and runs the
# unpacked programs: qdstool's help, a dump and a PDF of the sample, and the editor started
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
deb="$tmp/package/channel-editor_1.0.0.4_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$tmp/package")"

# What the package holds.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/contents"
for file in /usr/bin/channel-editor /usr/bin/qdstool \
    /usr/share/applications/channel-editor.desktop \
    /usr/share/mime/packages/channel-editor.xml \
    /usr/share/icons/hicolor/16x16/apps/channel-editor.png \
    /usr/share/icons/hicolor/48x48/apps/channel-editor.png \
    /usr/share/icons/hicolor/256x256/apps/channel-editor.png \
    /usr/share/icons/hicolor/scalable/apps/channel-editor.svg \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-di20-qds.png \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-di20-qds.svg \
    /usr/share/man/man1/qdstool.1.gz \
    /usr/share/doc/channel-editor/copyright; do
    grep -qx "$file" "$tmp/contents" || fail "the package lacks $file"
done

# What it needs, as dpkg-shlibdeps found it.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    [[ ",$depends" == *", $library"* || "$depends" == "$library"* ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = channel-editor ] || fail "the package is not named channel-editor"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0.4 ] || fail "the package's version is not 1.0.0.4"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/channel-editor.desktop" ||
        fail "the desktop entry does not validate"
else
    echo "desktop entry not validated: desktop-file-validate is missing"
fi
gzip -t "$root/usr/share/man/man1/qdstool.1.gz" || fail "the manual page is not a gzip file"

# The unpacked programs run from where they are, with a home of their own.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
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
