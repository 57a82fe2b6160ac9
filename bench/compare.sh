#!/usr/bin/env bash
# Times two builds of callsum side by side on one log and prints the
# median of the pairwise ratios NEW / OLD: below 1 where NEW is quicker.
#
#   bench/compare.sh OLD_BINARY NEW_BINARY LOG TYPE [EXPECTED_REPORT]
#   PAIRS=31 (the default) pairs of runs, the two builds in turn, the
#   first of each pair changing from one pair to the next.
#
# Both run from copies made at the start. Each run writes a new report;
# with EXPECTED_REPORT, every report of
# both builds is compared with it, and any that differs fails the run.
# OPTIONS="--all" (for one) come before the log in every run, and
# NEW_OPTIONS after them in the runs of NEW alone: the cost of an option,
# with the same build on both sides.
set -euo pipefail

if (($# < 4 || $# > 5)); then
  echo "usage: $0 OLD_BINARY NEW_BINARY LOG TYPE [EXPECTED_REPORT]" >&2
  exit 2
fi
log=$3 type=$4 expected=${5:-}
pairs=${PAIRS:-31}
read -ra options <<<"${OPTIONS:-}"
read -ra new_options <<<"${NEW_OPTIONS:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both builds run from copies made together: a binary as the linker wrote
# it can time apart from a copy of itself (bench/README.md).
old=$work/old new=$work/new
cp "$1" "$old"
cp "$2" "$new"

# One run, in the shell's own clock (microseconds); appends the time to
# the variable named $2 and keeps the report as $work/$3.
time_run() {
  local binary=$1 into=$2 report=$work/$3 start end
  local more=()
  if [[ $into == new_us ]]; then more=("${new_options[@]}"); fi
  start=${EPOCHREALTIME/[.,]/}
  "$binary" "${options[@]}" "${more[@]}" "$log" "$type" "$report" >/dev/null 2>&1 </dev/null
  end=${EPOCHREALTIME/[.,]/}
  printf -v "$into" '%s' "$((end - start))"
  if [[ -n $expected ]] && ! cmp -s "$report" "$expected"; then
    echo "REPORT DIFFERS: $binary $log $type" >&2
    exit 1
  fi
  rm -f "$report"
}

ratios=()
for ((i = 0; i < pairs; i++)); do
  # Untimed, so that neither build reads the log from the disk.
  cat "$log" >/dev/null
  if ((i % 2 == 0)); then
    time_run "$old" old_us "old-$i.txt"
    time_run "$new" new_us "new-$i.txt"
  else
    time_run "$new" new_us "new-$i.txt"
    time_run "$old" old_us "old-$i.txt"
  fi
  ratios+=("$(awk -v a="$new_us" -v b="$old_us" 'BEGIN { printf "%.4f", a / b }')")
done
printf '%s\n' "${ratios[@]}" | sort -n |
  awk -v n="${#ratios[@]}" 'NR == int((n + 1) / 2) { printf "%.3f\n", $1 }'
