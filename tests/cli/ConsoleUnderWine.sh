#!/usr/bin/env bash
# qdstool.exe on a console under Wine: with its output on a pseudo-terminal Wine gives the program
# a console and draws it there in UTF-8. What qdstool writes through the console's wide-character
# call arrives as the letters themselves; UTF-8 bytes written as bytes would arrive as one Latin
# letter per byte ("Ð" and the like). Redirected, the output is the UTF-8 bytes as ever.
#
#   ConsoleUnderWine.sh QDSTOOL_EXE SMALL_QDS SMALL_JSON WINE_RUN
# Exit 77 (skipped) when script(1) is missing.
set -uo pipefail

qdstool=$1 image=$2 json=$3 wine_run=$4

if ! command -v script >/dev/null; then
    echo "SKIP: script(1) is not installed"
    exit 77
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Wine draws the console in the character set of the Unix locale.
export LC_ALL=C.UTF-8

: "${QDS_WINEPREFIX:=${TMPDIR:-/tmp}/channel-editor-wine-$(id -u)}"
export QDS_WINEPREFIX
"$wine_run" cmd /c exit >/dev/null 2>&1 # makes the prefix on first use

# On a console: the screen as Wine draws it, with its cursor codes, line ends and blanks taken out
# (a line wider than the screen is drawn on two rows; Wine may draw a blank as a cursor move).
timeout 300 script -qec "$(printf '%q ' "$wine_run" "$qdstool" dump "$image")" /dev/null </dev/null >"$dir/screen" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "qdstool dump on a console exited with $status"
sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$dir/screen" | tr -d ' \r\n' >"$dir/text"
grep -q '"prog_name":"Первыйканал"' "$dir/text" || fail "the console does not show «Первый канал»: $(head -c 600 "$dir/text")"
if grep -q 'Ð' "$dir/text"; then
    fail "the console shows UTF-8 bytes as letters of its code page"
fi

# Redirected: the bytes of the JSON, with the line ends of a Windows console program.
timeout 300 "$wine_run" "$qdstool" dump "$image" </dev/null >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 0 ] || fail "qdstool dump into a file exited with $status: $(cat "$dir/err")"
tr -d '\r' <"$dir/out" | cmp -s - "$json" || fail "redirected output differs from $json"

[ "$failures" -eq 0 ] && echo "PASS: qdstool.exe on a console and redirected"
exit $((failures > 0))
