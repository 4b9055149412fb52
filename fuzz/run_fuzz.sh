#!/usr/bin/env bash
# Runs one workbook reader fuzzer briefly on freshly made seeds:
#   run_fuzz.sh FUZZER SEED_MAKER xlsx|xls [SECONDS]
# Fails when the fuzzer finds a crash, a leak, a timeout or an input that takes too much memory.
set -eu
fuzzer=$1 seeds=$2 kind=$3 seconds=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
"$seeds" "$kind" "$work/corpus"
# Memory: inputs are capped at 256 KB, so a reader that keeps to a small multiple of its input
# stays far below the 1 GB limit; a hang shows as a 10-second timeout.
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=1024 -malloc_limit_mb=512 \
  -timeout=10 -print_final_stats=1 -artifact_prefix="$work/artifacts/" 2>&1 | tail -n 25
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  for crash in "$work"/artifacts/*; do [ -e "$crash" ] && { echo "input: $crash"; od -A d -t x1 "$crash" | head -n 20; }; done
fi
exit "$status"
