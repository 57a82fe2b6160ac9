#!/usr/bin/env bash
# Measures callsum side by side with wc -l, cat and an awk script doing
# the same grouping, on generated logs, and prints the ratios, the cost
# per MiB at each size and the peak memory. Every report callsum writes is
# checked against the report the generator expects for its log.
#
#   bench/run.sh            (RUNS=5 timed runs each, the median counts)
#   BENCH_DIR=/some/dir bench/run.sh   (where the logs go; about 3.5 GB)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
work=${BENCH_DIR:-$(mktemp -d)}
mkdir -p "$work"
trap '[[ -z "${BENCH_DIR:-}" ]] && rm -rf "$work"' EXIT

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
callsum=$root/build-bench/callsum
make_log=$root/build-bench/bench/make_log

# Median wall time of a command in milliseconds, over $1 runs.
median_ms() {
  local count=$1
  shift
  local times=()
  for ((i = 0; i < count; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 </dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$count" 'NR == int((n + 1) / 2) { printf "%.1f", $1 / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Peak resident memory of one run, in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null </dev/null | tail -1; }

summarise() { "$callsum" "$1" "$2" "$3"; }
count_lines() { wc -l "$1"; }
copy_out() { cat "$1"; }
# Reading alone, through a buffer of callsum's size: the floor for any
# reader held to 16384 bytes a read.
read_16k() { dd if="$1" of=/dev/null bs=16384 status=none; }
group_awk() { awk -f "$root/bench/group.awk" "$1"; }

failures=0
check_reports() {
  local log=$1 expected=$2
  for type in C Y M; do
    summarise "$log" "$type" "$work/out.txt" >/dev/null </dev/null
    if ! cmp -s "$work/out.txt" "$expected.$type.txt"; then
      echo "REPORT DIFFERS: $log $type"
      failures=$((failures + 1))
    fi
  done
}

echo "callsum benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, median of $runs runs"
echo
echo "Logs of 8000 calls among filler lines, some of them with dates and slashes:"
printf '%8s %9s %9s %9s %9s %9s %9s %9s %12s %12s %10s\n' \
  "MiB" "wc -l ms" "cat ms" "16K ms" "C ms" "Y ms" "M ms" "C/wc" "Y,M/C" "C ms/MiB" "peak KiB"
for mib in 1 16 256 1024; do
  log=$work/mixed-$mib.log
  "$make_log" "$mib" 8000 "$mib" "$log" "$work/mixed-$mib"
  check_reports "$log" "$work/mixed-$mib"
  wc_ms=$(median_ms "$runs" count_lines "$log")
  cat_ms=$(median_ms "$runs" copy_out "$log")
  dd_ms=$(median_ms "$runs" read_16k "$log")
  c_ms=$(median_ms "$runs" summarise "$log" C "$work/out.txt")
  y_ms=$(median_ms "$runs" summarise "$log" Y "$work/out.txt")
  m_ms=$(median_ms "$runs" summarise "$log" M "$work/out.txt")
  printf '%8s %9s %9s %9s %9s %9s %9s %9s %12s %12s %10s\n' "$mib" "$wc_ms" "$cat_ms" "$dd_ms" "$c_ms" \
    "$y_ms" "$m_ms" "$(ratio "$c_ms" "$wc_ms")" "$(ratio "$y_ms" "$c_ms"),$(ratio "$m_ms" "$c_ms")" \
    "$(ratio "$c_ms" "$mib")" "$(peak_kib "$callsum" "$log" C "$work/out.txt")"
  [[ $mib == 1024 ]] || rm -f "$log"
done
awk_ms=$(median_ms 3 group_awk "$work/mixed-1024.log")
echo "awk grouping on the 1024 MiB log: $awk_ms ms (callsum C $(ratio "$c_ms" "$awk_ms") of it)"
rm -f "$work/mixed-1024.log"

echo
echo "The same with filler lines without slashes (1024 MiB):"
log=$work/plain.log
"$make_log" --plain 1024 8000 7 "$log" "$work/plain"
check_reports "$log" "$work/plain"
wc_ms=$(median_ms "$runs" count_lines "$log")
dd_ms=$(median_ms "$runs" read_16k "$log")
c_ms=$(median_ms "$runs" summarise "$log" C "$work/out.txt")
echo "wc -l $wc_ms ms, 16K reads $dd_ms ms, callsum C $c_ms ms: $(ratio "$c_ms" "$wc_ms") times wc -l," \
  "peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB"
rm -f "$log"

echo
echo "A log of 8000 calls and nothing else:"
log=$work/calls.log
"$make_log" 0 8000 3 "$log" "$work/calls"
check_reports "$log" "$work/calls"
cat_ms=$(median_ms "$runs" copy_out "$log")
c_ms=$(median_ms "$runs" summarise "$log" C "$work/out.txt")
echo "cat $cat_ms ms, callsum C $c_ms ms: $(ratio "$c_ms" "$cat_ms") times cat," \
  "peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB"

echo
echo "A single line of 1024 MiB:"
log=$work/line.log
"$make_log" --single-line 1024 "$log"
c_ms=$(median_ms 1 summarise "$log" C "$work/out.txt")
echo "callsum C $c_ms ms, peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB," \
  "report $(stat -c %s "$work/out.txt") bytes"
rm -f "$log"

echo
echo "Reader inner loop:"
"$root/build-bench/bench/reader_benchmark" --benchmark_min_time=0.5 2>/dev/null | grep BM_

if ((failures > 0)); then
  echo "$failures reports differ from the expected ones"
  exit 1
fi
echo "all reports as expected"
