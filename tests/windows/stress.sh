#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs check.exe under Wine on many small random cases, several at once, and
# keeps every run that exits 1 with the case and what the program said on
# standard error. Built with CHECKERS_TRACE_CALLS=ON, that names the Win32
# call that failed and its error code.
#   tests/windows/stress.sh BINDIR RUNS [PARALLEL]
set -u
bindir=$(cd "${1:?usage: stress.sh BINDIR RUNS [PARALLEL]}" && pwd)
runs=${2:?usage: stress.sh BINDIR RUNS [PARALLEL]}
parallel=${3:-4}
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes a few bytes from those the integer reader cares about into FILE.
bytes() {
    local alphabet=('0' '1' '5' '9' '-' '+' ' ' '\r' '\n' '\0') n=$((RANDOM % 8)) s=''
    for ((k = 0; k < n; ++k)); do s+=${alphabet[RANDOM % ${#alphabet[@]}]}; done
    printf '%b' "$s" >"$1"
}

one() {
    local i=$1 dir="$work/$1"
    mkdir -p "$dir"
    bytes "$dir/out"
    bytes "$dir/ans"
    local score=$((RANDOM % 199 - 99))
    (cd "$dir" && wine "$bindir/check.exe" "$score" in out ans >stdout 2>stderr)
    local rc=$?
    if [ "$rc" != 0 ]; then
        echo "run $i: status $rc, score $score, out $(od -An -c "$dir/out" | tr -s ' '), ans $(od -An -c "$dir/ans" | tr -s ' ')"
        echo "  report: $( [ -e "$dir/report" ] && od -An -c "$dir/report" | head -2 | tr -s ' ' || echo absent)"
        sed 's/^/  stderr: /' "$dir/stderr"
    fi
    rm -rf "$dir"
}

for ((i = 1; i <= runs; ++i)); do
    one "$i" &
    if ((i % parallel == 0)); then wait; fi
done
wait
echo "stress: $runs runs done"
