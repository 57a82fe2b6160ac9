#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz), runs every checked-in input once,
# then fuzzes each target in turn for SECONDS seconds (default 60),
# starting from its seed corpus, in WORKERS processes at once (default 1).
# Fails on any finding; the input that caused it is left in
# build-fuzz/findings/TARGET/, and each run's log in build-fuzz/.
#
#   [WORKERS=N] fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${WORKERS:-1}

cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build-fuzz --output-on-failure

# The log targets share the logs of fuzz/corpus/log_report and their
# dictionary.
for target in log_report log_changes log_formats log_sorted log_periods log_parts key_editing; do
  seeds=$target
  case $target in log_*) seeds=log_report ;; esac
  corpus=build-fuzz/corpus/$target    # grows as the fuzzer finds new paths
  findings=build-fuzz/findings/$target
  log=build-fuzz/fuzz-$target.log
  mkdir -p "$corpus" "$findings"
  fork=()
  if [ "$workers" -gt 1 ]; then fork=(-fork="$workers"); fi
  echo "Fuzzing $target for $seconds s on $workers worker(s)"
  if ! "build-fuzz/fuzz/fuzz_$target" "${fork[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=20000 -dict="fuzz/$seeds.dict" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target found a fault: see $findings/ and $log" >&2
    exit 1
  fi
  # One process prints its totals; the workers' parent its last figures.
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" ||
    grep -E '^#[0-9]+: ' "$log" | tail -n 1
done
