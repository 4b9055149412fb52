#!/usr/bin/env bash
# Writes seed inputs for the delimited reader fuzzer: delimited_seeds.sh csv DIRECTORY
# The first byte of each picks the separator (low two bits: , tab ; |) and the small buffer size
# (the next four bits, plus one); the rest is the file.
set -eu
dir=$2
seed() { printf '%b' "$2" > "$dir/$1"; }
seed plain '\x00a,b,c\n1,2,3\n'
seed no-final-line-end '\x04a,b\n1,2'
seed empty-last-line '\x08a\n\n'
seed empty-records-late '\x0ca,b\nc\n\n\n\n\n'
seed quoted '\x0c"x, y",2\n"say ""hi""",b\n"two\nlines",c\n"open to the end\n'
seed line-ends '\x10a,b\r\nc,d\re,f\n"cr\rkept"\r\n'
seed inch-mark '\x14size,note\n5" disk,ok\n3" "floppy",x"\n'
seed tab-in-csv '\x18h1\th2\nx,"y\nz",w\nlast\n'
seed tab-separated '\x01a\tb\n1\t2.5\n'
seed sniffed '\x05a;b\n1;2\n'
seed utf8 '\x1ca,b\n\xe4\xb8\xad\xe6\x96\x87,\xf0\x9f\x98\x80\n'
seed utf8-bom '\x20\xef\xbb\xbfa,b\n\xe5\x80\xbc,1\r\n'
seed utf16le '\x24\xff\xfea\x00,\x00b\x00\r\x00\n\x00-\x003\x00,\x00"\x00q\x00"\x00\n\x00'
seed utf16be '\x28\xfe\xff\x00a\x00,\x00b\x00\n\x001\x00.\x005\x00\n'
seed ansi '\x2ccaf\xe9,1\nna\xefve,2\n'
seed numbers '\x309223372036854775807,-9223372036854775808,9223372036854775808,-9223372036854775809,0.5,-.,007\n'
seed empty '\x34'
