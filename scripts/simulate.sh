#!/usr/bin/env bash
# Plays the receiver on a pseudo-terminal pair, so that Receive and Send can be tried without
# a receiver: receiver-sim serves examples/sample.qds on one end; type the other end's path into
# the editor's port box. Ctrl+C stops both. Extra arguments go to receiver-sim (see --help).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
sim="$build/bin/receiver-sim"
sample="${QDS_SAMPLE:-$root/examples/sample.qds}"
dir="${QDS_SIM_DIR:-/tmp/qds-sim}"

if ! command -v socat >/dev/null; then
    echo "socat is missing: run scripts/install-deps.sh" >&2
    exit 1
fi
if [ ! -x "$sim" ]; then
    echo "receiver-sim is not built ($sim): run make build" >&2
    exit 1
fi
if [ ! -f "$sample" ]; then
    echo "There is no sample image yet ($sample); nothing to serve." >&2
    exit 1
fi

mkdir -p "$dir"
rm -f "$dir/editor" "$dir/receiver"

socat_pid=""
sim_pid=""
stop() {
    trap - INT TERM EXIT
    # The simulator first, so that it does not see its device vanish.
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    if [ -n "$socat_pid" ]; then
        kill "$socat_pid" 2>/dev/null || true
        wait "$socat_pid" 2>/dev/null || true
    fi
    rm -f "$dir/editor" "$dir/receiver"
}
trap stop INT TERM EXIT

# socat in a session of its own: Ctrl+C reaches only this script, which stops the two in order.
setsid socat pty,raw,echo=0,link="$dir/editor" pty,raw,echo=0,link="$dir/receiver" &
socat_pid=$!
for _ in $(seq 300); do # up to 30 s: a busy machine may be slow to start socat
    [ -e "$dir/editor" ] && [ -e "$dir/receiver" ] && break
    sleep 0.1
done
if [ ! -e "$dir/editor" ] || [ ! -e "$dir/receiver" ]; then
    echo "socat made no pseudo-terminals" >&2
    exit 1
fi

"$sim" --out "$dir/received.qds" "$@" "$dir/receiver" "$sample" &
sim_pid=$!

echo
echo "Receiver simulator ready. Type this into the editor's Port box:"
echo "    $dir/editor"
echo "Uploaded images are saved to $dir/received.qds. Ctrl+C stops the simulator."
echo
wait "$sim_pid"
