#!/usr/bin/env bash
# qdstool.exe over a COM port under Wine, end to end: COM5 of the Wine prefix is one end of a
# socat pseudo-terminal pair, receiver-sim (the Linux build) serves the other. The same bytes as
# the Linux end-to-end test: what send uploads is what resave writes, and receive gets it back.
# The only check the Win32 serial port gets before a user plugs in a cable.
#
#   ComEndToEnd.sh QDSTOOL_EXE RECEIVER_SIM SMALL_QDS WINE_RUN
# Exit 77 (skipped) when socat or receiver-sim is missing.
set -uo pipefail

qdstool=$1 sim=$2 source=$3 wine_run=$4

if ! command -v socat >/dev/null; then
    echo "SKIP: socat is not installed"
    exit 77
fi
if [ ! -x "$sim" ]; then
    echo "SKIP: no receiver-sim of the Linux build at $sim (configure with QDS_HOST_BIN_DIR)"
    exit 77
fi

# Waits up to 30 s for a condition: bounds cost time only when something is wrong, and on a busy
# machine socat, receiver-sim and Wine take seconds to come up.
wait_for() {
    local _
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

dir=$(mktemp -d)
socat_pid="" sim_pid="" failures=0
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
    [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
    rm -f "${com5:-}"
    rm -rf "$dir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The prefix the wrapper uses; COM5 is linked to the pty there.
: "${QDS_WINEPREFIX:=${TMPDIR:-/tmp}/channel-editor-wine-$(id -u)}"
export QDS_WINEPREFIX
"$wine_run" cmd /c exit >/dev/null 2>&1 # makes the prefix on first use
com5="$QDS_WINEPREFIX/dosdevices/com5"

socat "pty,raw,echo=0,link=$dir/editor" "pty,raw,echo=0,link=$dir/receiver" &
socat_pid=$!
wait_for test -e "$dir/editor" -a -e "$dir/receiver" || { echo "FAIL: socat made no pseudo-terminals"; exit 1; }
ln -sfn "$(readlink -f "$dir/editor")" "$com5"

# Runs once: under load every failure traced was ours (an upload's last byte purged at close),
# none Wine's, so a status other than qdstool's 0, 1 and 2 fails the test with its number.
tool() { # tool OUT ERR ARGS...: runs qdstool.exe, Windows line ends made plain
    local out=$1 err=$2
    shift 2
    "$wine_run" "$qdstool" "$@" >"$out.raw" 2>"$err.raw"
    local code=$?
    tr -d '\r' <"$out.raw" >"$out"
    tr -d '\r' <"$err.raw" >"$err"
    return $code
}

# What the editor would upload: the fixture loaded and written again.
tool "$dir/o" "$dir/e" resave "$source" "$dir/written.qds" || fail "resave exited $?: $(cat "$dir/e")"
# The simulator serves the fixture as it is until the upload replaces it.
"$sim" --out "$dir/uploaded.qds" "$dir/receiver" "$source" >"$dir/sim.log" 2>&1 &
sim_pid=$!
wait_for grep -q serving "$dir/sim.log" || { echo "FAIL: receiver-sim did not come up: $(cat "$dir/sim.log")"; exit 1; }

expected_send=$'1. Send data file is successfully !\n2. Не выключать прибор до полной его загрузки (~10 сек) '
tool "$dir/send.out" "$dir/send.err" send --port COM5 "$source"
code=$?
[ $code -eq 0 ] || fail "send exited $code: $(cat "$dir/send.err")"
[ "$(cat "$dir/send.out")" = "$expected_send" ] || fail "send printed: $(cat "$dir/send.out")"
# receiver-sim saves the upload once its closing "E" has come, or gives the upload up after 3 s
# without a byte; either way it says so.
wait_for grep -q -e "saved $dir/uploaded.qds" -e "conversation abandoned" "$dir/sim.log"
grep -q "saved $dir/uploaded.qds" "$dir/sim.log" || fail "receiver-sim saved no upload"
cmp -s "$dir/uploaded.qds" "$dir/written.qds" || fail "the receiver got other bytes than resave writes"

tool "$dir/recv.out" "$dir/recv.err" receive --port COM5 "$dir/got.qds"
code=$?
[ $code -eq 0 ] || fail "receive exited $code: $(cat "$dir/recv.err")"
# As a download stores it: the receiver sums each record over its lower-case tag as it sends it.
perl -0777 -ne '
    my %size = (S => 42, H => 31, P => 32);
    my $out = substr($_, 0, 5);
    for (my $at = 5; $at < length; ) {
        my $n = $size{substr($_, $at, 1)} or do { $out .= substr($_, $at); last };
        my $r = substr($_, $at, $n);
        my $sum = ord(lc substr($r, 0, 1));
        $sum += ord(substr($r, $_, 1)) for 1 .. $n - 2;
        substr($r, $n - 1, 1) = chr($sum & 0xFF);
        $out .= $r;
        $at += $n;
    }
    print $out;' "$dir/written.qds" >"$dir/expected-download.qds"
cmp -s "$dir/got.qds" "$dir/expected-download.qds" || fail "receive got other bytes than the receiver sent"

# A stopped upload. Ctrl+C as Wine delivers it: SIGINT to the Windows process becomes the console's
# CTRL_C_EVENT, which qdstool.exe takes through SetConsoleCtrlHandler as the stop request. The
# simulator falls silent after three records, so the signal finds qdstool.exe waiting for an
# acknowledgement, in the middle of the list; it must drain the port, put COM5's line settings
# back (as the pty shows them) and say so.
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
"$sim" --once --silent-after 3 --out "$dir/half.qds" "$dir/receiver" "$source" >"$dir/sim-stop.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    grep -q serving "$dir/sim-stop.log" && break
    sleep 0.1
done
settings_before=$(stty -F "$dir/editor" -g 2>&1)
"$wine_run" "$qdstool" send --port COM5 "$source" >"$dir/stop.out.raw" 2>"$dir/stop.err.raw" &
tool_pid=$! # wine-run.sh execs Wine: this is the Windows process
for _ in $(seq 600); do
    grep -q "falling silent" "$dir/sim-stop.log" && break
    kill -0 "$tool_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q "falling silent" "$dir/sim-stop.log"; then
    kill -INT "$tool_pid"
    code=0
    wait "$tool_pid" || code=$?
    tr -d '\r' <"$dir/stop.err.raw" >"$dir/stop.err"
    [ $code -eq 130 ] || fail "send stopped by Ctrl+C exited $code: $(cat "$dir/stop.err")"
    expected_stop='Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.'
    [ "$(cat "$dir/stop.err")" = "$expected_stop" ] || fail "send stopped by Ctrl+C said: $(cat "$dir/stop.err")"
    [ ! -s "$dir/stop.out.raw" ] || fail "send stopped by Ctrl+C printed: $(cat "$dir/stop.out.raw")"
    settings_after=$(stty -F "$dir/editor" -g 2>&1)
    [ "$settings_after" = "$settings_before" ] ||
        fail "COM5's line settings after the stop: $settings_after, before: $settings_before"
    [ ! -e "$dir/half.qds" ] || fail "the receiver took the half list as whole"
else
    fail "the upload to be stopped never reached the fourth record: $(cat "$dir/sim-stop.log")"
    kill "$tool_pid" 2>/dev/null
    wait "$tool_pid" 2>/dev/null
fi
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
sim_pid=""

# A port of no device: the port layer's text, no file.
tool "$dir/miss.out" "$dir/miss.err" receive --port COM219 "$dir/none.qds"
code=$?
[ $code -eq 1 ] || fail "receive over a missing port exited $code"
[ "$(cat "$dir/miss.err")" = "Попытка открыть несуществующий COM-порт «COM219»" ] || fail "missing port said: $(cat "$dir/miss.err")"
[ ! -e "$dir/none.qds" ] || fail "a missing port left a file"

if [ $failures -ne 0 ]; then
    echo "receiver-sim said:"
    cat "$dir/sim.log" "$dir/sim-stop.log" 2>/dev/null
    exit 1
fi
echo "PASS: send and receive over COM5 under Wine, byte for byte; a send stopped by Ctrl+C"
