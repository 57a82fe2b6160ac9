#!/usr/bin/env bash
# Judges a device: the build with it against the build without it, three
# separate runs of compare.sh on each log and summary, and prints the
# rows of a README table (time with / time without, below 1 where the
# device saves).
#
#   bench/judge.sh WITH_BINARY WITHOUT_BINARY LONG_LOG REAL_LOG [ALL_LOG]
#
# The long log runs `--all` C, Y and M on the processors of CORES, the
# real log C and M on REAL_CORE, and the all-calls log, where given,
# `--all` M in ALL_PAIRS pairs on CORES. A log's expected report is the
# file beside it named for its summary (long.log: long.C.txt), where
# there is one. compare.sh runs both builds from copies made together.
# DEVICE names the device in the first row; RUNS=3,
# PAIRS=31, ALL_PAIRS=11, CORES=0-3 and REAL_CORE=0 unless given.
set -euo pipefail

if (($# < 4 || $# > 5)); then
  echo "usage: $0 WITH_BINARY WITHOUT_BINARY LONG_LOG REAL_LOG [ALL_LOG]" >&2
  exit 2
fi
with=$1 without=$2 long=$3 real=$4 all=${5:-}
compare=$(dirname "$0")/compare.sh
runs=${RUNS:-3}
cores=${CORES:-0-3}
real_core=${REAL_CORE:-0}

# Each case: name in the table, log, summary, options, pairs, processors.
cases=("long log \`--all\` C|$long|C|--all|${PAIRS:-31}|$cores"
  "long log \`--all\` Y|$long|Y|--all|${PAIRS:-31}|$cores"
  "long log \`--all\` M|$long|M|--all|${PAIRS:-31}|$cores"
  "real log C|$real|C||${PAIRS:-31}|$real_core"
  "real log M|$real|M||${PAIRS:-31}|$real_core")
if [[ -n $all ]]; then
  cases+=("all-calls log \`--all\` M|$all|M|--all|${ALL_PAIRS:-11}|$cores")
fi

declare -A figures
# The runs one after another, each through every case, so that a slow
# spell of the machine falls on one run of every case, not on every run
# of one.
for ((run = 1; run <= runs; run++)); do
  for c in "${cases[@]}"; do
    IFS='|' read -r name log type options pairs on <<<"$c"
    expected=${log%.log}.$type.txt
    [[ -f $expected ]] || expected=
    figure=$(OPTIONS=$options PAIRS=$pairs taskset -c "$on" \
      "$compare" "$without" "$with" "$log" "$type" ${expected:+"$expected"})
    figures[$name]+=" $figure |"
    echo "run $run, $name: $figure" >&2
  done
done

first=${DEVICE:-}
for c in "${cases[@]}"; do
  name=${c%%|*}
  echo "| $first | $name |${figures[$name]} |"
  first=
done
