#!/usr/bin/env bash
# Checks tabvane-cli end to end: cli_test.sh CLI [RUNNER...]
# Files are named relative to a scratch folder so the same checks run natively and under Wine.
set -u
cli=$1; shift
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0; passes=0

run() { "${runner[@]}" "$cli" "$@"; }
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then passes=$((passes + 1)); else
    failures=$((failures + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}

printf 'name,qty,price\nwidget,3,2.50\n"a,b",-7,x\n' > in.csv

check "info" '{"rows":5,"cols":4,"textBytes":152}' "$(run info in.csv 2>/dev/null | tr -d '\r')"
check "dump" '{"rows":5,"cols":4,"textBytes":152}
[[0,"name"],[0,"qty"],[0,"price"]]
[[0,"widget"],[1,"3"],[2,"2.5"]]
[[0,"a,b"],[1,"-7"],[0,"x"]]
[[0,""],[0,""],[0,""]]' "$(run dump in.csv 2>/dev/null | tr -d '\r')"

run convert in.csv out.tvd 2>/dev/null; check "convert to native" 0 $?
run convert out.tvd back.csv 2>/dev/null; check "convert back" 0 $?
check "round trip bytes" "$(printf 'name,qty,price\nwidget,3,2.5\n"a,b",-7,x\n,,\n')" "$(cat back.csv)"
run convert in.csv out.txt 2>/dev/null
check "tab output" "$(printf 'name\tqty\tprice\nwidget\t3\t2.5\n"a,b"\t-7\tx\n\t\t\n')" "$(cat out.txt)"

err=$(run info missing.csv 2>&1 >/dev/null | tr -d '\r'); code=$?
check "missing file exit" 1 "$(run info missing.csv >/dev/null 2>&1; echo $?)"
check "missing file message" "tabvane-cli: missing.csv: no such file" "$err"
printf 'garbage' > bad.tvd
check "damaged native file" 1 "$(run info bad.tvd >/dev/null 2>&1; echo $?)"
check "workbook output refused" 1 "$(run convert in.csv out.xlsx >/dev/null 2>&1; echo $?)"
check "unknown verb" 1 "$(run frobnicate >/dev/null 2>&1; echo $?)"
check "stdout carries only data" 1 "$(run info in.csv 2>/dev/null | wc -l | tr -d ' ')"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
