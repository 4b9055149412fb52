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

# The version set in CMakeLists.txt (ctest passes it on).
check "version" "tabvane-cli ${TABVANE_EXPECTED_VERSION:-unknown}" "$(run --version 2>/dev/null | tr -d '\r')"
check "info" '{"rows":4,"cols":4,"textBytes":152,"encoding":"ansi","separator":",","lineEnd":"LF"}' \
  "$(run info in.csv 2>/dev/null | tr -d '\r')"
check "dump" '{"rows":4,"cols":4,"textBytes":152}
[[0,"name"],[0,"qty"],[0,"price"]]
[[0,"widget"],[1,"3"],[2,"2.5"]]
[[0,"a,b"],[1,"-7"],[0,"x"]]' "$(run dump in.csv 2>/dev/null | tr -d '\r')"

run convert in.csv out.tvd 2>/dev/null; check "convert to native" 0 $?
run convert out.tvd back.csv 2>/dev/null; check "convert back" 0 $?
# The "." keeps $(...) from dropping the final line end: the file ends after the last record.
check "round trip bytes" "$(printf 'name,qty,price\nwidget,3,2.5\n"a,b",-7,x\n.')" "$(cat back.csv; echo .)"
run convert in.csv out.txt 2>/dev/null
check "tab output" "$(printf 'name\tqty\tprice\nwidget\t3\t2.5\na,b\t-7\tx\n.')" "$(cat out.txt; echo .)"
check "info of a native file" '{"rows":4,"cols":4,"textBytes":192,"encoding":null,"separator":null,"lineEnd":null}' \
  "$(run info out.tvd 2>/dev/null | tr -d '\r')"

# Encodings and separators chosen for the output; info tells what a file was read as. The input is
# UTF-8 with its mark, ";" and CRLF, and holds a character no ANSI code page has.
printf '\xef\xbb\xbf名;值\r\n甲;\xf0\x9f\x98\x80\r\n' > u.csv
check "info of UTF-8 with a mark" '"encoding":"utf-8-bom","separator":";","lineEnd":"CRLF"}' \
  "$(run info u.csv 2>/dev/null | tr -d '\r' | sed 's/.*,"encoding"/"encoding"/')"
rows_of() { run dump "$1" 2>/dev/null | tr -d '\r' | tail -n +2; }
# encoding option, what info reads back, the file's first bytes
while read -r option encoding head; do
  run convert u.csv "enc-$option.csv" --encoding "$option" 2>/dev/null
  check "convert --encoding $option: exit" 0 $?
  check "convert --encoding $option: read back as" "\"encoding\":\"$encoding\",\"separator\":\";\",\"lineEnd\":\"CRLF\"}" \
    "$(run info "enc-$option.csv" 2>/dev/null | tr -d '\r' | sed 's/.*,"encoding"/"encoding"/')"
  check "convert --encoding $option: first bytes" "$head" "$(head -c 4 "enc-$option.csv" | od -An -tx1 | tr -d ' \n')"
  check "convert --encoding $option: same table" "$(rows_of u.csv)" "$(rows_of "enc-$option.csv")"
done <<'CASES'
utf-8 utf-8 e5908d3b
utf-8-bom utf-8-bom efbbbfe5
utf-16le utf-16le fffe0d54
CASES
printf 'a,b\n1,2\n' > plain.csv
run convert plain.csv ansi.csv --encoding ansi 2>/dev/null
check "convert --encoding ansi" "$(printf 'a,b\n1,2\n.')" "$(cat ansi.csv; echo .)"
# ANSI that would lose a character is refused, and nothing is written.
err=$(run convert u.csv lossy.csv --encoding ansi 2>&1 >/dev/null | tr -d '\r' | grep -v '^Spend: ')
check "convert --encoding ansi refuses a lost character" "tabvane-cli: lossy.csv: some characters cannot be written in the ANSI code page" \
  "${err% *}"
check "convert --encoding ansi writes nothing then" "no file" "$([ -e lossy.csv ] && echo file || echo no file)"
run convert in.csv semi.csv --separator ';' 2>/dev/null
check "convert --separator ;" "$(printf 'name;qty;price\nwidget;3;2.5\na,b;-7;x\n.')" "$(cat semi.csv; echo .)"
run convert in.csv tabbed.csv --separator tab 2>/dev/null
check "convert --separator tab" "$(printf 'name\tqty\tprice\nwidget\t3\t2.5\na,b\t-7\tx\n.')" "$(cat tabbed.csv; echo .)"
# option, value, the message after the option's name
while read -r option value message; do
  check "convert $option $value" "tabvane-cli: $option: $message" \
    "$(run convert in.csv bad.csv "$option" "$value" 2>&1 >/dev/null | tr -d '\r' | grep -v '^Spend: ')"
done <<'CASES'
--encoding latin1 must be utf-8, utf-8-bom, ansi or utf-16le
--encoding utf-16be must be utf-8, utf-8-bom, ansi or utf-16le
--separator x must be tab or one punctuation character
--separator ;; must be tab or one punctuation character
CASES
check "convert --encoding to a native file" "tabvane-cli: --encoding: applies to delimited text files only" \
  "$(run convert in.csv bad.tvd --encoding utf-8 2>&1 >/dev/null | tr -d '\r' | grep -v '^Spend: ')"

# A save never replaces what is not a regular file. Natively only, with a pipe made here and a link
# of our own to a device, so that even a faulty save could only replace something in this folder.
if [ ${#runner[@]} -eq 0 ] && mkfifo pipe.csv 2>/dev/null; then
  err=$(timeout 60 "$cli" convert in.csv pipe.csv 2>&1 >/dev/null); code=$?
  err=$(printf '%s\n' "$err" | grep -v '^Spend:')  # the reader's timing line of in.csv
  check "convert to a pipe exit" 1 "$code"
  check "convert to a pipe message" "tabvane-cli: pipe.csv: cannot write the file" "$err"
  check "the pipe stays" "pipe" "$([ -p pipe.csv ] && echo pipe)"
  ln -s /dev/null device.csv
  check "convert to a device exit" 1 "$(timeout 60 "$cli" convert in.csv device.csv >/dev/null 2>&1; echo $?)"
  check "the device and its link stay" "/dev/null char" \
    "$(readlink device.csv) $([ -c /dev/null ] && echo char)"
  printf 'old\n' > pointee.csv; ln -s pointee.csv link.csv
  timeout 60 "$cli" convert in.csv link.csv 2>/dev/null
  check "convert through a link keeps the link" "pointee.csv|name,qty,price" "$(readlink link.csv)|$(head -n 1 pointee.csv)"
fi

# A file marked read-only (under Wine: a file without write permission has the read-only attribute)
# is refused with the reason, and stays as it was.
printf 'the previous file' > locked.csv; chmod a-w locked.csv
err=$(run convert in.csv locked.csv 2>&1 >/dev/null | tr -d '\r' | grep -v '^Spend: ')
check "read-only target message" "tabvane-cli: locked.csv: the file is read-only" "$err"
check "read-only target kept" "the previous file r--r--r--" "$(cat locked.csv) $(stat -c %A locked.csv | cut -c 2-)"
chmod u+w locked.csv

err=$(run info missing.csv 2>&1 >/dev/null | tr -d '\r'); code=$?
check "missing file exit" 1 "$(run info missing.csv >/dev/null 2>&1; echo $?)"
check "missing file message" "tabvane-cli: missing.csv: no such file" "$err"
printf 'garbage' > bad.tvd
check "damaged native file" 1 "$(run info bad.tvd >/dev/null 2>&1; echo $?)"
for book in out.xlsx out.xls; do
  run convert in.csv "$book" 2>/dev/null; check "convert to $book" 0 $?
  check "dump $book" '{"rows":4,"cols":4,"textBytes":152}
[[0,"name"],[0,"qty"],[0,"price"]]
[[0,"widget"],[2,"3"],[2,"2.5"]]
[[0,"a,b"],[2,"-7"],[0,"x"]]' "$(run dump "$book" 2>/dev/null | tr -d '\r')"
done
printf 'garbage' > bad.xlsx
check "damaged workbook" 1 "$(run info bad.xlsx >/dev/null 2>&1; echo $?)"
# Data beyond what an .xls sheet or cell holds is refused with the limit (exit 1); the old file stays.
refused() {  # refused NAME CSV REASON
  printf 'the previous file' > "$1.xls"
  check "$1: message" "tabvane-cli: $1.xls: $3" "$(run convert "$2" "$1.xls" 2>&1 >/dev/null | tr -d '\r' | grep -v '^Spend: ')"
  check "$1: exit" 1 "$(run convert "$2" "$1.xls" >/dev/null 2>&1; echo $?)"
  check "$1: old file kept" "the previous file" "$(cat "$1.xls")"
}
seq 1 65536 > rows.csv
run convert rows.csv rows.xls 2>/dev/null; check "xls at its last row" 0 $?
echo 65537 >> rows.csv
refused rows rows.csv "an .xls sheet holds at most 65,536 rows, and the table has data in row 65,537: save it as .xlsx"
seq -s, 1 257 > cols.csv
refused cols cols.csv \
  "an .xls sheet holds at most 256 columns, and the table has data in column 257 (IW): save it as .xlsx"
head -c 32768 /dev/zero | tr '\0' x > text.csv
refused text text.csv "an .xls cell holds at most 32,767 characters, and the text in A1 has 32,768: save it as .xlsx"
# Table operations: each verb on every kind of file, the result read back with dump.
printf 'name,qty\npear,3\napple,10\nPear,2\nfig,3\n' > ops.csv
run convert ops.csv ops.tvd 2>/dev/null
run convert ops.csv ops.xlsx 2>/dev/null
run convert ops.csv ops.xls 2>/dev/null
rows() { run dump "$1" 2>/dev/null | tr -d '\r' | tail -n +2 | tr -d '[]' | sed 's/,\?[0-9],"/ /g; s/"//g; s/^ //'; }
for ext in csv tvd xlsx xls; do
  check "sort $ext" '{"rowsSorted":4}' "$(run sort ops.$ext sorted.$ext --column 2 2>&1 | tr -d '\r')"
  check "sorted $ext" "name qty
Pear 2
pear 3
fig 3
apple 10" "$(rows sorted.$ext | sed '/^ *$/d')"
  check "sort descending $ext" '{"rowsSorted":4}' "$(run sort ops.$ext down.$ext --column A --descending 2>&1 | tr -d '\r')"
  check "sorted descending $ext" "name qty
pear 3
fig 3
apple 10
Pear 2" "$(rows down.$ext | sed '/^ *$/d')"
  check "dedupe $ext" '{"deleted":1,"kept":3}' \
    "$(run dedupe ops.$ext dedup.$ext --columns A --header 2>&1 | tr -d '\r')"
  check "deduped $ext" "name qty
pear 3
apple 10
fig 3" "$(rows dedup.$ext | sed '/^ *$/d')"
  check "replace $ext" '{"replaced":3}' "$(run replace ops.$ext repl.$ext --find p --replace P 2>&1 | tr -d '\r')"
  check "replaced $ext" "name qty
Pear 3
aPPle 10
Pear 2
fig 3" "$(rows repl.$ext | sed '/^ *$/d')"
  check "count $ext" '{"matches":2}' "$(run count ops.$ext --find PEAR 2>&1 | tr -d '\r')"
done
check "dedupe match case" '{"deleted":0,"kept":5}' \
  "$(run dedupe ops.csv d2.csv --columns 1 --match-case 2>&1 | tr -d '\r')"
printf 'a,1\na,2\na,1\n' > two.csv
check "dedupe two columns" '{"deleted":1,"kept":2}' \
  "$(run dedupe two.csv d3.csv --columns A,B 2>&1 | tr -d '\r')"
check "deduped two columns" "$(printf 'a,1\na,2\n.')" "$(tr -d '\r' < d3.csv; echo .)"
check "count whole cell" '{"matches":1}' "$(run count ops.csv --find 10 --whole-cell 2>&1 | tr -d '\r')"
check "count regex" '{"matches":1}' "$(run count ops.csv --find '^p' --mode regex --match-case 2>&1 | tr -d '\r')"
check "count extended" '{"matches":0}' "$(run count ops.csv --find 'a\tb' --mode extended 2>&1 | tr -d '\r')"
check "replace regex groups" '{"replaced":2}' \
  "$(run replace ops.csv rg.csv --find '(p)(e)' --replace '$2$1' --mode regex 2>&1 | tr -d '\r')"
check "replaced regex groups" "epar,3" "$(sed -n 2p rg.csv | tr -d '\r')"
check "bad pattern" "tabvane-cli: --find: not a regular expression: missing ')'" \
  "$(run count ops.csv --find 'a(' --mode regex 2>&1 >/dev/null | tr -d '\r')"
check "bad pattern exit" 1 "$(run replace ops.csv x.csv --find 'a(' --replace b --mode regex >/dev/null 2>&1; echo $?)"
check "bad pattern writes nothing" "no" "$([ -e x.csv ] && echo yes || echo no)"
check "bad pattern once case is folded" "tabvane-cli: --find: not a regular expression:" \
  "$(run count ops.csv --find '[Z-a]' --mode regex 2>&1 >/dev/null | tr -d '\r' | cut -d' ' -f1-6)"
# A pattern that backtracks catastrophically gives up once for the whole table, not once a cell.
run_of_a=$(printf 'a%.0s' $(seq 40))
for i in $(seq 200); do echo "$run_of_a"; done > runs.csv
check "too complex" "tabvane-cli: --find: the regular expression backtracks too much to finish" \
  "$(run count runs.csv --find '(a|aa)*c' --mode regex 2>&1 >/dev/null | tr -d '\r')"
check "too complex exit" 1 "$(run count runs.csv --find '(a|aa)*c' --mode regex >/dev/null 2>&1; echo $?)"
# Running out of memory ends the verb with one line naming the file, never an abort, and writes
# nothing: 2,000 matches of a 60,000-character replacement need far more than 64 MB. ulimit does
# not reach a program under Wine, so this runs natively only.
if [ ${#runner[@]} -eq 0 ]; then
  head -c 2000 /dev/zero | tr '\0' a > huge.csv
  printf 'keep' > huge-out.csv
  err=$( (ulimit -v 64000 && run replace huge.csv huge-out.csv --find a --replace "$(head -c 60000 /dev/zero | tr '\0' x)") \
        2>&1 >/dev/null); code=$?
  check "out of memory exit" 1 "$code"
  check "out of memory message" "tabvane-cli: huge.csv: out of memory" "$err"
  check "out of memory writes nothing" "keep|" "$(cat huge-out.csv)|$(ls huge-out.csv?* 2>/dev/null)"
fi
printf 'x' > one.csv
check "sort a single data row" '{"rowsSorted":0}' "$(run sort one.csv one-sorted.csv --column 1 2>&1 | tr -d '\r')"
check "single data row written" "x" "$(tr -d '\r' < one-sorted.csv)"
check "column beyond the table" "tabvane-cli: --column: column 7 is beyond the table's 2 columns" \
  "$(run sort ops.csv x.csv --column 7 2>&1 >/dev/null | tr -d '\r')"
# Several keys, each with a direction of its own or the one --descending gives.
printf 'k,n,id\nb,2,1\na,9,2\nb,1,3\na,3,4\n' > keys.csv
while IFS='|' read -r name args ids; do
  read -ra options <<< "$args"
  check "sort keys: $name" '{"rowsSorted":4}' "$(run sort keys.csv keyed.csv "${options[@]}" 2>&1 | tr -d '\r')"
  check "sorted keys: $name" "$ids" "$(tail -n +2 keyed.csv | tr -d '\r' | cut -d, -f3 | tr '\n' ' ')"
done <<'CASES'
both ascending|--column A --column B|4 2 3 1 
first descending|--column A:desc --column 2|3 1 4 2 
second descending|--column 1 --column B:desc|2 4 1 3 
--descending for keys without one|--column A --column B:asc --descending|3 1 4 2 
explicit ascending|--column A:asc --column B:asc|4 2 3 1 
CASES
check "not a direction" "tabvane-cli: --column: not a direction (asc or desc): up" \
  "$(run sort keys.csv x.csv --column A:up 2>&1 >/dev/null | tr -d '\r')"
check "too many keys" "tabvane-cli: --column: at most 3 keys" \
  "$(run sort keys.csv x.csv --column A --column B --column C --column A 2>&1 >/dev/null | tr -d '\r')"
check "key column beyond the table" "tabvane-cli: --column: column 5 is beyond the table's 3 columns" \
  "$(run sort keys.csv x.csv --column A --column 5:desc 2>&1 >/dev/null | tr -d '\r')"
check "not a column" "tabvane-cli: --columns: not a column: 2x" \
  "$(run dedupe ops.csv x.csv --columns A,2x 2>&1 >/dev/null | tr -d '\r')"
check "unknown option" "tabvane-cli: --fast: unknown option" \
  "$(run count ops.csv --find a --fast 2>&1 >/dev/null | tr -d '\r')"
check "missing option" "tabvane-cli: --replace: is required" \
  "$(run replace ops.csv x.csv --find a 2>&1 >/dev/null | tr -d '\r')"
check "bad mode" "tabvane-cli: --mode: must be normal, extended or regex" \
  "$(run count ops.csv --find a --mode fuzzy 2>&1 >/dev/null | tr -d '\r')"
check "missing output" "tabvane-cli: sort: needs two files: IN OUT" \
  "$(run sort ops.csv --column 1 2>&1 >/dev/null | tr -d '\r')"
check "missing input" "tabvane-cli: nothere.csv: no such file" \
  "$(run count nothere.csv --find a 2>&1 >/dev/null | tr -d '\r')"
# diff: one line per difference, then the summary; exit 0 equal, 1 different, 2 trouble.
printf 'id,name,n\n1,a,1.0\n2,b,2\n3,c,3\n' > old.csv
printf 'id,name,n\n2,b,2\n1,a,1\n4,d,4\n3,"c,c",3\n' > new.csv
check "diff by key" '{"row":4,"rowB":5,"col":2,"a":"c","b":"c,c"}
{"added":4}
{"rowsChanged":1,"rowsAdded":1,"rowsRemoved":0,"cellsChanged":1,"duplicateKeys":0}
1' "$(run diff old.csv new.csv --key A 2>/dev/null | tr -d '\r'; echo ${PIPESTATUS[0]})"
check "diff by row number" '{"row":2,"col":1,"a":1,"b":2}
{"row":2,"col":2,"a":"a","b":"b"}' "$(run diff old.csv new.csv 2>/dev/null | tr -d '\r' | head -n 2)"
check "diff of equal tables" '{"rowsChanged":0,"rowsAdded":0,"rowsRemoved":0,"cellsChanged":0,"duplicateKeys":0}
0' "$(run diff old.csv old.csv 2>/dev/null | tr -d '\r'; echo ${PIPESTATUS[0]})"
printf 'id,v\n1,x\n1,y\n' > twice.csv
check "diff reports repeated keys" '{"removed":3}
{"removed":4}
{"duplicateKey":"A","row":2}
{"duplicateKey":"B","row":2}
{"duplicateKey":"B","row":3}' "$(run diff old.csv twice.csv --key 1 2>/dev/null | tr -d '\r' | grep -v '^{"row' | head -n 5)"
check "diff of a missing file" 2 "$(run diff old.csv nothere.csv >/dev/null 2>&1; echo $?)"
check "diff with a bad key" "tabvane-cli: --key: not a column: 2x
 2" \
  "$(run diff old.csv new.csv --key 2x 2>&1 >/dev/null | tr -d '\r'; echo " ${PIPESTATUS[0]}")"
check "unknown verb" 1 "$(run frobnicate >/dev/null 2>&1; echo $?)"
check "stdout carries only data" 1 "$(run info in.csv 2>/dev/null | wc -l | tr -d ' ')"

# Large files: a page of a file, its edit saved back in place, append and split.
{ echo "id,name"; for i in $(seq 2 30); do echo "$i,n$i"; done; } > lines.csv
check "page summary" '{"rows":7,"cols":3,"startOffset":55,"endOffset":90}' \
  "$(run page lines.csv --start 11 --rows 5 2>/dev/null | head -n 1 | tr -d '\r')"
check "page rows" '[[0,"id"],[0,"name"]]
[[1,"11"],[0,"n11"]]
[[1,"15"],[0,"n15"]]' "$(run page lines.csv --start 11 --rows 5 2>/dev/null | tr -d '\r' | sed -n '2p;3p;7p')"
check "page without header" '[[1,"11"],[0,"n11"]]' \
  "$(run page lines.csv --start 11 --rows 5 --no-header 2>/dev/null | tr -d '\r' | sed -n 2p)"
run page lines.csv --start 11 --rows 5 --out page.csv >/dev/null 2>&1
sed 's/^13,n13$/13,changed/' page.csv > edited.csv
cp lines.csv before.csv
check "page-save" '{"startOffset":55,"endOffset":90,"rows":7}' \
  "$(run page-save lines.csv edited.csv --start 11 --rows 5 2>/dev/null | tr -d '\r')"
check "page-save changes only the page" "$(sed 's/^13,n13$/13,changed/' before.csv; echo .)" "$(cat lines.csv; echo .)"
# A page of a UTF-16 file is written back in UTF-16, between the file's own bytes.
printf '\xff\xfeh\x00,\x00v\x00\n\x001\x00,\x00x\x00\n\x002\x00,\x00y\x00\n\x00' > wide.csv
printf 'h,v\n1,\xc3\xa9\n' > wide-page.csv
run page-save wide.csv wide-page.csv --start 2 --rows 1 >/dev/null 2>&1; check "page-save UTF-16 exit" 0 $?
printf '\xff\xfeh\x00,\x00v\x00\n\x001\x00,\x00\xe9\x00\n\x002\x00,\x00y\x00\n\x00' > wide-expected.csv
check "page-save UTF-16 bytes" same "$(cmp -s wide.csv wide-expected.csv && echo same)"
check "page of a missing file" "tabvane-cli: nothere.csv: no such file" \
  "$(run page nothere.csv --start 1 --rows 2 2>&1 >/dev/null | tr -d '\r')"
check "page needs a positive start" "tabvane-cli: --start: must be a positive number" \
  "$(run page lines.csv --start 0 --rows 2 2>&1 >/dev/null | tr -d '\r')"
check "split into parts" '{"parts":3}' "$(run split lines.csv part.csv --parts 3 2>/dev/null | tr -d '\r')"
check "split parts" "11 11 10 id,name" \
  "$(echo $(wc -l < part0.csv) $(wc -l < part1.csv) $(wc -l < part2.csv)) $(head -n 1 part2.csv | tr -d '\r')"
check "split by more rows than the table has" '{"parts":1}' \
  "$(run split lines.csv whole.txt --rows 1000 --no-header 2>/dev/null | tr -d '\r')"
check "split without header keeps row 1" "$(tr ',' '\t' < lines.csv; echo .)" "$(tr -d '\r' < whole0.txt; echo .)"
check "split into a workbook" "tabvane-cli: parts.xls: only .csv and .txt parts can be written" \
  "$(run split lines.csv parts.xls --parts 2 2>&1 >/dev/null | grep -v '^Spend: ' | tr -d '\r')"
printf 'id,name\n31,n31\n' > more.csv
check "append" '{"rows":32,"cols":3}' "$(run append lines.csv appended.csv more.csv 2>/dev/null | tr -d '\r')"
check "append skips the repeated header" "30,n30|31,n31|1" \
  "$(sed -n '30p' appended.csv | tr -d '\r')|$(tail -n 1 appended.csv | tr -d '\r')|$(grep -c '^id,name' appended.csv)"
check "append reports only the missing file" "tabvane-cli: gone.csv;: cannot read the file|1" \
  "$(run append lines.csv appended2.csv gone.csv more.csv 2>&1 >/dev/null | grep -v '^Spend: ' | tr -d '\r')|$(run append lines.csv appended2.csv gone.csv more.csv >/dev/null 2>&1; echo $?)"

# run-scripts: the script cells run as F5 runs them (F8 over --selection), the output text goes to
# standard error, and the exit code is 0 even when scripts fail. Debian's Python writes the .tvd
# table with the script cells (kind 4: expression language).
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 - scripts.tvd <<'PY'
import struct, sys
rows, cols = 4, 4
cells = {(1, 1): (1, 6), (1, 2): (1, 7),
         (2, 1): (4, "set(1, 3, get(1, 1) * get(1, 2))"),
         (2, 2): (4, "1 +"),
         (3, 1): (4, "C3 := 5; save_as('saved.csv')")}
records, pool = bytearray(), []
for r in range(rows):
    for c in range(cols):
        kind, value = cells.get((r, c), (0, None))
        if value is None:
            records += bytes(10)
        elif kind == 1:
            records += bytes([kind, 0]) + struct.pack('<q', value)
        else:
            pool.append(value.encode('utf-16-le') + b'\0\0' + struct.pack('<Q', 1))
            records += bytes([kind, 0]) + struct.pack('<Q', len(pool))
header = bytes(24) + struct.pack('<QQq', rows, cols, sum(len(v) + 8 for v in pool)) + bytes(16 + 36 * 12)
texts = b''.join(struct.pack('<QQ', k + 1, len(v)) + v for k, v in enumerate(pool))
open(sys.argv[1], 'wb').write(header + records + texts)
PY
  run run-scripts scripts.tvd --out scripts-out.csv 2>scripts-err.txt; code=$?
  check "run-scripts exit with script errors" 0 "$code"
  check "run-scripts error banner" "========================Run cell B2[2,2] Exprtk script error:========================" \
    "$(sed -n 1p scripts-err.txt | tr -d '\r')"
  check "run-scripts error line" "Error(" "$(sed -n 2p scripts-err.txt | cut -c1-6)"
  check "run-scripts result" "6,7,42" "$(sed -n 1p scripts-out.csv | tr -d '\r')"
  check "run-scripts save_as in a script" "6,7,42|,,5" "$(sed -n 1p saved.csv)|$(tail -n 1 saved.csv | sed 's/.*\(,,5\)$/\1/')"
  run run-scripts scripts.tvd --selection 2,2,2,3 --out scripts-sel.csv 2>scripts-err.txt; code=$?
  check "run-scripts selection exit" 0 "$code"
  # Column C stays empty without the scripts outside the block: the text file ends at column B.
  check "run-scripts selection runs only its block" "6,7|1" \
    "$(sed -n 1p scripts-sel.csv | tr -d '\r')|$(grep -c 'Run cell B2\[2,2\]' scripts-err.txt)"
  check "run-scripts missing file" 1 "$(run run-scripts nothere.tvd >/dev/null 2>&1; echo $?)"
  check "run-scripts unwritable output" 1 \
    "$(run run-scripts scripts.tvd --out no-such-folder/out.csv >/dev/null 2>&1; echo $?)"
  check "run-scripts bad selection" 1 "$(run run-scripts scripts.tvd --selection 1,2 >/dev/null 2>&1; echo $?)"
fi

# Profile: the figures of one column as one JSON line; numbers by value, ties in order of appearance.
printf 'pear,3\napple,1.0\npear,1\nfig,\nkiwi,7\n' > profile.csv
check "profile numbers" \
  '{"numbers":4,"texts":0,"empty":1,"distinct":3,"min":1,"max":7,"mean":3,"median":2,"stddev":2.8284271247461903,"histogram":[2,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,1],"top":[{"value":"1","count":2},{"value":"3","count":1},{"value":"7","count":1}]}' \
  "$(run profile profile.csv --column B 2>&1 | tr -d '\r')"
check "profile texts" \
  '{"numbers":0,"texts":5,"empty":0,"distinct":4,"top":[{"value":"pear","count":2},{"value":"apple","count":1},{"value":"fig","count":1},{"value":"kiwi","count":1}]}' \
  "$(run profile profile.csv --column 1 2>&1 | tr -d '\r')"
check "profile column beyond the table" "tabvane-cli: --column: column 3 is beyond the table's 2 columns" \
  "$(run profile profile.csv --column C 2>&1 | tr -d '\r')"
check "profile without a column" 1 "$(run profile profile.csv >/dev/null 2>&1; echo $?)"
check "profile missing file" 1 "$(run profile nothere.csv --column A >/dev/null 2>&1; echo $?)"

# save-part: a block, or the rows a file shows (a text file hides none), written by the output's type.
printf 'a,b,c\n1,2,3\n4,5,6\n' > part.csv
run save-part part.csv block.csv --selection 2,2,3,3 2>/dev/null
check "save-part selection" "2,3|5,6" "$(tr -d '\r' < block.csv | paste -sd '|')"
run save-part part.csv shown.csv --visible-rows 2>/dev/null
check "save-part visible rows" "a,b,c|1,2,3|4,5,6" "$(tr -d '\r' < shown.csv | paste -sd '|')"
check "save-part leaves the input" "a,b,c|1,2,3|4,5,6" "$(tr -d '\r' < part.csv | paste -sd '|')"
check "save-part block beyond the table" "tabvane-cli: --selection: reaches beyond the table" \
  "$(run save-part part.csv x.csv --selection 1,1,9,1 2>&1 | grep -v '^Spend: ' | tr -d '\r')"
check "save-part without a part" 1 "$(run save-part part.csv x.csv >/dev/null 2>&1; echo $?)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
