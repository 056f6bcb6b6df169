#!/usr/bin/env bash
# Runs a command (`make test` from the Makefile) beside two busy processes, as on a two-core
# machine shared with other builds: a test that waits for a time instead of a condition fails
# here. The busy processes end with the command, on failure and on Ctrl+C too, and each stops by
# itself once this script is gone, however it ended.
#   scripts/test-loaded.sh COMMAND [ARGS...]
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

busy=()
stop() {
    [ ${#busy[@]} -eq 0 ] && return
    kill "${busy[@]}" 2>/dev/null
    wait "${busy[@]}" 2>/dev/null
    busy=()
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in 1 2; do
    # shellcheck disable=SC2016 # $PPID is the busy shell's: this script
    sh -c 'while kill -0 $PPID 2>/dev/null; do :; done' &
    busy+=($!)
done
echo "test-loaded: two busy processes (${busy[*]}) beside: $*"

start=$SECONDS
"$@"
code=$?
echo "test-loaded: exit $code after $((SECONDS - start)) s"
exit $code
