#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz), runs every checked-in input once,
# then fuzzes each target for SECONDS seconds (default 60), starting from
# its seed corpus. Fails on any finding; the input that caused it is left
# in build-fuzz/findings/TARGET/, and each run's log in build-fuzz/.
#
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build-fuzz --output-on-failure

for target in log_report key_editing; do
  corpus=build-fuzz/corpus/$target    # grows as the fuzzer finds new paths
  findings=build-fuzz/findings/$target
  log=build-fuzz/fuzz-$target.log
  mkdir -p "$corpus" "$findings"
  echo "Fuzzing $target for $seconds s"
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=20000 -dict="fuzz/$target.dict" -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target found a fault: see $findings/ and $log" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log"
done
