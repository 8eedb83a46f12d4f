#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cases only a Windows build can have, run under Wine: raw command lines with
# quotes (through winrun.exe, so nothing re-quotes them) and files held open
# for writing by another process (refused by linematch only).
#   tests/windows/windows_only.sh BINDIR [TOOLDIR]
# BINDIR holds the programs, TOOLDIR winrun.exe (BINDIR when not given).
set -u
bindir=$(cd "${1:?usage: windows_only.sh BINDIR [TOOLDIR]}" && pwd)
tooldir=$(cd "${2:-$bindir}" && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
passed=0 failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp1251() { printf '%s\r\n' "$1" | iconv -f UTF-8 -t WINDOWS-1251; }
winpath() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# expect NAME STATUS EXPECTED_FILE WHAT [--hold-write FILE | --without-stdout] -- RAW_COMMAND_LINE
# WHAT is "stdout" or "report": where the verdict bytes are looked for.
expect() {
    local name=$1 status=$2 expected=$3 what=$4
    shift 4
    local hold=()
    if [ "$1" = --hold-write ]; then hold=(--hold-write "$2"); shift 2; fi
    if [ "$1" = --without-stdout ]; then hold=(--without-stdout); shift; fi
    shift  # --
    printf '%s' "$1" >"$work/cmdline"
    rm -f "$work/report" "$work/stdout"
    (cd "$work" && wine "$tooldir/winrun.exe" "${hold[@]}" cmdline >stdout)
    local rc=$?
    local got="$work/$what"
    [ -e "$got" ] || : >"$got"
    if [ "$rc" = "$status" ] && cmp -s "$got" "$expected"; then
        passed=$((passed + 1))
        echo "ok    $name"
    else
        failed=$((failed + 1))
        echo "FAIL  $name: status $rc (want $status), $what:"
        od -c "$got" | head -5
    fi
}

mkdir -p "$work/dir with space"
printf '1\n1\n1 2 3 4\n' >"$work/in.txt"
cp "$work/in.txt" "$work/dir with space/in.txt"
printf '0\n' >"$work/out.txt"
printf '1\n' >"$work/ans.txt"
printf '42\r\n' >"$work/o u t.txt"
printf '42\n' >"$work/ans42.txt"

if [ -e "$bindir/gridflip.exe" ]; then
    exe="\"$(winpath "$bindir/gridflip.exe")\""
    printf ' 5 - OK\r\n' >"$work/want-pass"
    printf 'Usage: test.exe <max_score> <input_file> <output_file> <answer_file>\r\n' >"$work/want-usage"
    expect "gridflip: an empty pair is no argument" 0 "$work/want-pass" stdout -- "$exe 5 in.txt \"\" out.txt ans.txt"
    expect "gridflip: pairs only, at the end" 0 "$work/want-pass" stdout -- "$exe 5 in.txt out.txt ans.txt \"\"\"\""
    expect "gridflip: an empty pair first leaves three" 0 "$work/want-usage" stdout -- "$exe \"\" 5 in.txt out.txt"
    expect "gridflip: quoted blanks, unclosed quote" 0 "$work/want-pass" stdout -- "$exe \"5\" \"dir with space\\in.txt\" out.txt \"ans.txt"
    expect "gridflip: tab and quotes inside a word" 0 "$work/want-pass" stdout -- "$exe	5 i\"n\".txt out.txt ans.txt"
    expect "gridflip: five arguments" 0 "$work/want-usage" stdout -- "$exe 5 in.txt out.txt ans.txt x"
    # Started without a standard output handle: the verdict is undelivered.
    : >"$work/want-nothing"
    expect "gridflip: no standard output" 1 "$work/want-nothing" stdout --without-stdout -- "$exe 5 in.txt out.txt ans.txt"
    # Shared as the C runtime shares: a file another process is writing is read.
    for held in in.txt out.txt ans.txt; do
        expect "gridflip: $held held open for writing" 0 "$work/want-pass" stdout --hold-write $held -- "$exe 5 in.txt out.txt ans.txt"
    done
fi

if [ -e "$bindir/linematch.exe" ]; then
    exe="\"$(winpath "$bindir/linematch.exe")\""
    cp1251 "0 - не вказано шлях до файлу з відповіддю" >"$work/want-noargs"
    cp1251 "7 - числа збігаються" >"$work/want-match"
    cp1251 "0 - не вдалось відкрити вихідний файл учасника" >"$work/want-noout"
    cp1251 "0 - не вдалось відкрити файл з відповіддю" >"$work/want-noans"
    : >"$work/want-empty"
    expect "linematch: an empty pair is no argument" 0 "$work/want-noargs" report -- "$exe 7 \"\" \"o u t.txt\" ans42.txt"
    expect "linematch: quoted path with blanks" 0 "$work/want-match" report -- "$exe 7 in.txt \"o u t.txt\" ans42.txt"
    expect "linematch: output held open for writing" 0 "$work/want-noout" report --hold-write "o u t.txt" -- "$exe 7 in.txt \"o u t.txt\" ans42.txt"
    expect "linematch: answer held open for writing" 0 "$work/want-noans" report --hold-write ans42.txt -- "$exe 7 in.txt \"o u t.txt\" ans42.txt"
    expect "linematch: report held open for writing" 1 "$work/want-empty" report --hold-write report -- "$exe 7 in.txt \"o u t.txt\" ans42.txt"
fi

if [ -e "$bindir/check.exe" ]; then
    exe="\"$(winpath "$bindir/check.exe")\""
    cp1251 "10 - Всі числа співпадають!" >"$work/want-check-pass"
    cp1251 " 0 - Різна кількість чисел у файлах!" >"$work/want-check-count"
    expect "check: quoted path with blanks" 0 "$work/want-check-pass" report -- "$exe 10 in.txt \"o u t.txt\" ans42.txt"
    expect "check: no standard output, report as usual" 0 "$work/want-check-pass" report --without-stdout -- "$exe 10 in.txt \"o u t.txt\" ans42.txt"
    # Shared as the C runtime shares: a file another process is writing is
    # read, and "report" is written.
    for held in "o u t.txt" ans42.txt report; do
        expect "check: $held held open for writing" 0 "$work/want-check-pass" report --hold-write "$held" -- "$exe 10 in.txt \"o u t.txt\" ans42.txt"
    done
    # Its own handle on "report" does not keep it from reading the file, emptied.
    expect "check: report as the output" 0 "$work/want-check-count" report -- "$exe 10 in.txt report ans42.txt"
fi

# A "report" planted as a second name of the answer (a hard link) is
# refused: exit 1, and the answer keeps its bytes. Wine 8 opens a Unix
# symbolic link as the file it points to, with no reparse point and one link
# to show for it, so that case is reported, not judged.
for program in check linematch; do
    [ -e "$bindir/$program.exe" ] || continue
    exe="\"$(winpath "$bindir/$program.exe")\""
    printf '%s' "$exe 10 in.txt \"o u t.txt\" ans42.txt" >"$work/cmdline"
    for kind in hard symbolic; do
        rm -f "$work/report"
        if [ $kind = hard ]; then ln "$work/ans42.txt" "$work/report"; else ln -s ans42.txt "$work/report"; fi
        (cd "$work" && wine "$tooldir/winrun.exe" cmdline >stdout)
        rc=$?
        kept=no
        [ "$(cat "$work/ans42.txt")" = 42 ] && kept=yes
        rm -f "$work/report"
        printf '42\n' >"$work/ans42.txt"
        if [ $kind = symbolic ]; then
            echo "note  $program: report a symbolic link to the answer: status $rc, answer kept: $kept"
        elif [ "$rc" = 1 ] && [ $kept = yes ]; then
            passed=$((passed + 1))
            echo "ok    $program: report a hard link to the answer"
        else
            failed=$((failed + 1))
            echo "FAIL  $program: report a hard link to the answer: status $rc (want 1), answer kept: $kept"
        fi
    done
done

echo "windows-only: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
