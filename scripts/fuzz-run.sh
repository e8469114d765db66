#!/usr/bin/env bash
# Runs one fuzz target from its corpus in the repository for a fixed time.
# New inputs go to a scratch folder, so the repository's corpus stays as it
# is. Prints
# the executions made; fails on any crash, leak, hang or sanitizer report.
#   scripts/fuzz-run.sh TARGET CORPUS_DIR SECONDS   (TORVALE_FUZZ_SECONDS overrides)
set -euo pipefail
target=$1 corpus=$2 seconds=${TORVALE_FUZZ_SECONDS:-$3}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/torvale-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$corpus"
log="$scratch/log"
status=0
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$scratch/" "$scratch" "$corpus" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
if [ "$status" -ne 0 ]; then
  tail -40 "$log"
  for crash in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-*; do
    [ -e "$crash" ] && { echo "input that failed:"; od -An -tx1 "$crash" | head -20; }
  done
  echo "FAIL: $(basename "$target") after ${runs:-?} executions"
  exit 1
fi
echo "$(basename "$target"): ${runs:-0} executions in ${seconds}s, no crash"
