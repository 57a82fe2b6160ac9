#!/usr/bin/env bash
# Measures callsum side by side with wc -l, cat and an awk script doing
# the same grouping, on generated logs, and prints the ratios, the cost
# per MiB at each size and the peak memory. Every report callsum writes is
# checked against the report the generator expects for its log.
#
#   bench/run.sh            (RUNS=9 rounds of the commands in turn, the median counts;
#                            five times as many on the logs of 16 MiB or less)
#   BENCH_DIR=/some/dir bench/run.sh   (where the logs go; about 3.5 GB)
#   CALLSUM=/other/build/callsum bench/run.sh   (times that build instead,
#                            an older one for instance)
#   BASELINE=/old/build/callsum bench/run.sh   (the build the real log's
#                            targets are held against; without it they are skipped)
#   TARGETS_ONLY=1 bench/run.sh   (the target lines alone, no other section)
#   LOGS=/some/dir bench/run.sh   (the targets' logs all, real, long and mixed
#                            taken from there where they are, NAME.log beside
#                            NAME.C.txt, .Y.txt and .M.txt, made by the same
#                            make_log arguments as below; PAIRS= other than 61
#                            for the paired runs, to try the script)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-9}
work=${BENCH_DIR:-$(mktemp -d)}
mkdir -p "$work"
trap '[[ -z "${BENCH_DIR:-}" ]] && rm -rf "$work"' EXIT

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
callsum=${CALLSUM:-$root/build-bench/callsum}
make_log=$root/build-bench/make_log

# Generates a log with make_log's arguments and writes it to the disk,
# so that no writeback shares the machine with the timed runs. The log is
# the argument before the last, or the last one with --single-line.
generate() {
  "$make_log" "$@"
  if [[ $1 == --single-line ]]; then sync "${@: -1}"; else sync "${@: -2:1}"; fi
}

# Times the commands named (each called with the log) in turn, $2 rounds
# of one run each, so that the machine's drift falls on all of them
# alike, and sets MEDIAN[name] to each one's median wall time in ms.
declare -A MEDIAN
side_by_side() {
  local log=$1 rounds=$2
  shift 2
  local -A times=()
  local command start end
  for ((i = 0; i < rounds; i++)); do
    # The page cache of this kind of machine lets go of a file it has not
    # read for a while: read the log untimed first, so that no command
    # pays for reading it from the disk.
    cat "$log" >/dev/null
    for command in "$@"; do
      # The shell's own clock, in microseconds: starting a process to read
      # the time would add its start-up to every run, and hide most of a
      # short command's time.
      start=${EPOCHREALTIME/[.,]/}
      "$command" "$log" >/dev/null 2>&1 </dev/null
      end=${EPOCHREALTIME/[.,]/}
      times[$command]+="$((end - start)) "
    done
  done
  for command in "$@"; do
    MEDIAN[$command]=$(median_ms ${times[$command]})
  done
}

# The median of the times given in microseconds, in ms.
median_ms() {
  printf '%s\n' "$@" | sort -n | awk -v n="$#" 'NR == int((n + 1) / 2) { printf "%.2f", $1 / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Peak resident memory of one run, in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null </dev/null | tail -1; }

# LOG TYPE REPORT, then any options, which go first.
summarise() { "$callsum" "${@:4}" "$1" "$2" "$3"; }
combined() { summarise "$1" C "$work/out.txt"; }
by_year() { summarise "$1" Y "$work/out.txt"; }
by_month() { summarise "$1" M "$work/out.txt"; }
# A new report each run, and every call's summary with a report of its own.
new_reports=0
new_report() {
  new_reports=$((new_reports + 1))
  summarise "$1" "$2" "$work/new-$new_reports.txt" "${@:3}"
}
every_combined() { summarise "$1" C "$work/every-C.txt" --all; }
every_by_year() { summarise "$1" Y "$work/every-Y.txt" --all; }
every_by_month() { summarise "$1" M "$work/every-M.txt" --all; }
every_combined_new() { new_report "$1" C --all; }
every_by_year_new() { new_report "$1" Y --all; }
every_by_month_new() { new_report "$1" M --all; }
count_lines() { wc -l "$1"; }
copy_out() { cat "$1"; }
# Reading alone, through a buffer of callsum's size: the floor for any
# reader held to 16384 bytes a read.
read_16k() { dd if="$1" of=/dev/null bs=16384 status=none; }
group_awk() { awk -f "$root/bench/group.awk" "$1"; }
# DuckDB's month grouping with every core (or THREADS given after the
# log), the peer of ../shared/peers/, where it is there: the whole
# process, start-up included.
peer=$root/../shared/peers/duckdb_month.sh
duckdb_month() { sh "$peer" "$@"; }
have_peer() { [[ -f $peer ]] && command -v node >/dev/null; }

failures=0
# With a third argument, that option comes first.
check_reports() {
  local log=$1 expected=$2 options=("${@:3}")
  for type in C Y M; do
    summarise "$log" "$type" "$work/out.txt" "${options[@]}" >/dev/null </dev/null
    if ! cmp -s "$work/out.txt" "$expected.$type.txt"; then
      echo "REPORT DIFFERS: $log $type"
      failures=$((failures + 1))
    fi
  done
}

echo "callsum benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, median of $runs rounds ($((5 * runs)) on the small logs)"
if [[ ${TARGETS_ONLY:-} != 1 ]]; then
echo
echo "Logs of 8000 calls among filler lines, some of them with dates and slashes (1024 MiB: the scale log):"
printf '%8s %9s %9s %9s %9s %9s %9s %9s %12s %12s %10s\n' \
  "MiB" "wc -l ms" "cat ms" "16K ms" "C ms" "Y ms" "M ms" "C/wc" "Y,M/C" "C ms/MiB" "peak KiB"
for mib in 1 16 256 1024; do
  log=$work/mixed-$mib.log
  generate "$mib" 8000 "$mib" "$log" "$work/mixed-$mib"
  check_reports "$log" "$work/mixed-$mib"
  rounds=$((mib <= 16 ? 5 * runs : runs))
  side_by_side "$log" "$rounds" count_lines copy_out read_16k combined by_year by_month
  wc_ms=${MEDIAN[count_lines]} cat_ms=${MEDIAN[copy_out]} dd_ms=${MEDIAN[read_16k]}
  c_ms=${MEDIAN[combined]} y_ms=${MEDIAN[by_year]} m_ms=${MEDIAN[by_month]}
  printf '%8s %9s %9s %9s %9s %9s %9s %9s %12s %12s %10s\n' "$mib" "$wc_ms" "$cat_ms" "$dd_ms" "$c_ms" \
    "$y_ms" "$m_ms" "$(ratio "$c_ms" "$wc_ms")" "$(ratio "$y_ms" "$c_ms"),$(ratio "$m_ms" "$c_ms")" \
    "$(ratio "$c_ms" "$mib")" "$(peak_kib "$callsum" "$log" C "$work/out.txt")"
  [[ $mib == 1024 ]] || rm -f "$log"
done
side_by_side "$work/mixed-1024.log" 3 group_awk
awk_ms=${MEDIAN[group_awk]}
echo "awk grouping on the 1024 MiB log: $awk_ms ms (callsum C $(ratio "$c_ms" "$awk_ms") of it)"
rm -f "$work/mixed-1024.log"

echo
echo "The same with filler lines without slashes (1024 MiB):"
log=$work/plain.log
generate --plain 1024 8000 7 "$log" "$work/plain"
check_reports "$log" "$work/plain"
side_by_side "$log" "$runs" count_lines read_16k combined
wc_ms=${MEDIAN[count_lines]} dd_ms=${MEDIAN[read_16k]} c_ms=${MEDIAN[combined]}
echo "wc -l $wc_ms ms, 16K reads $dd_ms ms, callsum C $c_ms ms: $(ratio "$c_ms" "$wc_ms") times wc -l," \
  "peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB"
rm -f "$log"

echo
echo "The real log: 8000 calls and nothing else, 300 names over seven years:"
log=$work/calls.log
generate --real 8000 3 "$log" "$work/calls"
check_reports "$log" "$work/calls"
# Each run writes a new report. Overwriting one costs more on some file
# systems (ext4 frees the old report's blocks when it is emptied, and
# starts writing out the new text when it is closed), so that is timed
# too, for C.
combined_new() { new_report "$1" C; }
by_year_new() { new_report "$1" Y; }
by_month_new() { new_report "$1" M; }
side_by_side "$log" $((5 * runs)) copy_out combined_new by_year_new by_month_new combined
cat_ms=${MEDIAN[copy_out]} c_ms=${MEDIAN[combined_new]} y_ms=${MEDIAN[by_year_new]}
m_ms=${MEDIAN[by_month_new]} over_ms=${MEDIAN[combined]}
rm -f "$work"/new-*.txt
echo "cat $cat_ms ms; C $c_ms ms, Y $y_ms ms, M $m_ms ms:" \
  "$(ratio "$c_ms" "$cat_ms"), $(ratio "$y_ms" "$cat_ms"), $(ratio "$m_ms" "$cat_ms") times cat;" \
  "M $(ratio "$m_ms" "$c_ms") times C"
echo "C overwriting its report $over_ms ms: $(ratio "$over_ms" "$cat_ms") times cat;" \
  "peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB"
# The file system's own part of overwriting a report: the shell, which
# starts no process for it, empties the report callsum has just written.
emptying=()
for ((i = 0; i < 5 * runs; i++)); do
  combined "$log" >/dev/null 2>&1 </dev/null
  start=${EPOCHREALTIME/[.,]/}
  : >"$work/out.txt"
  end=${EPOCHREALTIME/[.,]/}
  emptying+=($((end - start)))
done
echo "emptying the report just written, in the shell: $(median_ms "${emptying[@]}") ms"

echo
echo "A single line of 1024 MiB:"
log=$work/line.log
generate --single-line 1024 "$log"
side_by_side "$log" 1 combined
c_ms=${MEDIAN[combined]}
echo "callsum C $c_ms ms, peak $(peak_kib "$callsum" "$log" C "$work/out.txt") KiB," \
  "report $(stat -c %s "$work/out.txt") bytes"
rm -f "$log"

echo
echo "Every call (--all) of the long log: 100,000 calls of the real log's names and years:"
log=$work/long.log
generate --real 100000 5 "$log" "$work/long"
check_reports "$log" "$work/long" --all
# Each summary overwrites a report of its own, which the run before wrote:
# replacing M's 1.6 MB report would cost C more than its own work. ext4
# starts writing out the new report when it replaces the old one, so each
# run writing a new report is timed too, as on the real log.
side_by_side "$log" $((5 * runs)) copy_out every_combined_new every_by_year_new every_by_month_new \
  every_combined every_by_year every_by_month
rm -f "$work"/new-*.txt
cat_ms=${MEDIAN[copy_out]} c_ms=${MEDIAN[every_combined_new]} y_ms=${MEDIAN[every_by_year_new]}
m_ms=${MEDIAN[every_by_month_new]}
echo "cat $cat_ms ms; --all C $c_ms ms, Y $y_ms ms, M $m_ms ms:" \
  "$(ratio "$c_ms" "$cat_ms"), $(ratio "$y_ms" "$cat_ms"), $(ratio "$m_ms" "$cat_ms") times cat"
c_ms=${MEDIAN[every_combined]} y_ms=${MEDIAN[every_by_year]} m_ms=${MEDIAN[every_by_month]}
rm -f "$work"/every-?.txt
echo "overwriting its report: C $c_ms ms, Y $y_ms ms, M $m_ms ms:" \
  "$(ratio "$c_ms" "$cat_ms"), $(ratio "$y_ms" "$cat_ms"), $(ratio "$m_ms" "$cat_ms") times cat"
rm -f "$log"

echo
echo "Every call of the all-calls log: 12.7 million calls of the same names and years, 1 GiB:"
log=$work/all-calls.log
generate --real 12700000 11 "$log" "$work/all-calls"
check_reports "$log" "$work/all-calls" --all
peers=()
if have_peer; then
  duckdb_month "$log" >/dev/null  # installs the peer once, untimed
  peers=(duckdb_month)
else
  echo "(DuckDB's peer is not here: $peer)"
fi
side_by_side "$log" "$runs" "${peers[@]}" count_lines every_combined every_by_year every_by_month
c_ms=${MEDIAN[every_combined]} y_ms=${MEDIAN[every_by_year]} m_ms=${MEDIAN[every_by_month]}
wc_ms=${MEDIAN[count_lines]}
echo "wc -l $wc_ms ms; --all C $c_ms ms, Y $y_ms ms, M $m_ms ms, on $(nproc) cores;" \
  "peak of M $(peak_kib "$callsum" --all "$log" M "$work/out.txt") KiB"
if ((${#peers[@]} > 0)); then
  duck_ms=${MEDIAN[duckdb_month]}
  echo "DuckDB $duck_ms ms: C, Y, M $(ratio "$c_ms" "$duck_ms"), $(ratio "$y_ms" "$duck_ms")," \
    "$(ratio "$m_ms" "$duck_ms") of it"
fi
# The cost grows with the log: the same calls, a sixteenth of them.
small=$work/all-calls-64.log
generate --real 793750 11 "$small" "$work/all-calls-64"
side_by_side "$small" $((5 * runs)) every_by_month
echo "--all M on 64 MiB ${MEDIAN[every_by_month]} ms: 1 GiB takes" \
  "$(ratio "$m_ms" "${MEDIAN[every_by_month]}") times as long"
rm -f "$log" "$small"

echo
echo "Reader inner loop:"
"$root/build-bench/bench/reader_benchmark" --benchmark_min_time=0.5 2>/dev/null | grep BM_
fi

# --- The targets: each ratio with its bound, from this one run.
echo
echo "Targets:"
misses=0
# WHAT RATIO BOUND, the bound as "<= N" or ">= N".
target() {
  local met
  if [[ -z $2 ]]; then
    misses=$((misses + 1))
    echo "target: $1 no figure ($3) MISSED"
    return
  fi
  met=$(awk -v r="$2" -v n="${3#* }" -v op="${3% *}" \
    'BEGIN { print ((op == "<=" ? r <= n : r >= n) ? "met" : "MISSED") }')
  [[ $met == met ]] || misses=$((misses + 1))
  echo "target: $1 $2 ($3) $met"
}
skipped() { echo "target: $1 skipped ($2)"; }

# A log of the targets: $LOGS/NAME.log where it is there, else made here
# by make_log with the arguments given and checked like every other.
target_log() {
  local name=$1
  shift
  if [[ -n ${LOGS:-} && -f $LOGS/$name.log ]]; then
    TARGET_LOG=$LOGS/$name.log EXPECTED=$LOGS/$name
  else
    TARGET_LOG=$work/target-$name.log EXPECTED=$work/target-$name
    generate "$@" "$TARGET_LOG" "$EXPECTED"
  fi
}
# Removes a log that target_log made, not one of $LOGS.
drop_log() { [[ $TARGET_LOG != "$work"/* ]] || rm -f "$TARGET_LOG"; }

# The processors this process may run on, one a word, and the first one,
# two and nine of them.
read -ra allowed < <(awk '/^Cpus_allowed_list/ {
  n = split($2, ranges, ",")
  for (i = 1; i <= n; i++) {
    split(ranges[i], r, "-")
    for (c = r[1]; c <= (r[2] == "" ? r[1] : r[2]); c++) printf "%d ", c
  }
  print ""
}' /proc/self/status)
cores_of() { local IFS=,; echo "${allowed[*]:0:$1}"; }
one=$(cores_of 1) two=$(cores_of 2) nine=$(cores_of 9)
# Whether this process may run on as many processors as the name says.
declare -A counts=([one]=1 [two]=2 [nine]=9)
here() { ((${#allowed[@]} >= counts[$1])); }
m_on_one() { taskset -c "$one" "$callsum" --all "$1" M "$work/out.txt"; }
m_on_two() { taskset -c "$two" "$callsum" --all "$1" M "$work/out.txt"; }
m_on_nine() { taskset -c "$nine" "$callsum" --all "$1" M "$work/out.txt"; }
wc_on_one() { taskset -c "$one" wc -l "$1"; }
cat_on_nine() { taskset -c "$nine" cat "$1"; }
duck_on_one() { taskset -c "$one" sh "$peer" "$1" 1; }
duck_on_two() { taskset -c "$two" sh "$peer" "$1" 2; }
duck_on_nine() { taskset -c "$nine" sh "$peer" "$1" 9; }
every_by_week() { summarise "$1" W "$work/every-W.txt" --all; }
every_by_quarter() { summarise "$1" Q "$work/every-Q.txt" --all; }
every_by_day_top() { summarise "$1" D "$work/every-D.txt" --all --top 20; }

# The all-calls log: pinned to one, two and nine cores, against wc -l,
# cat and DuckDB pinned alike; the other summaries against M.
target_log all --real 12700000 11
check_reports "$TARGET_LOG" "$EXPECTED" --all
pinned=(wc_on_one)
here nine && pinned+=(cat_on_nine)
have_peer && duckdb_month "$TARGET_LOG" >/dev/null # installs the peer once, untimed
for cores in one two nine; do
  here $cores && pinned+=(m_on_$cores)
  here $cores && have_peer && pinned+=(duck_on_$cores)
done
side_by_side "$TARGET_LOG" "$runs" "${pinned[@]}"
target "all-calls log --all M on core $one / wc -l there" \
  "$(ratio "${MEDIAN[m_on_one]}" "${MEDIAN[wc_on_one]}")" "<= 7"
if here nine; then
  target "all-calls log --all M on cores $nine / cat there" \
    "$(ratio "${MEDIAN[m_on_nine]}" "${MEDIAN[cat_on_nine]}")" "<= 2.0"
else
  skipped "all-calls log --all M on nine cores / cat there" "${#allowed[@]} cores here"
fi
for cores in one two nine; do
  what="DuckDB's month grouping / all-calls log --all M, both pinned to $cores core(s)"
  if ! have_peer; then
    skipped "$what" "the peer is not here: $peer"
  elif ! here $cores; then
    skipped "$what" "${#allowed[@]} cores here"
  else
    target "$what: ${!cores}" "$(ratio "${MEDIAN[duck_on_$cores]}" "${MEDIAN[m_on_$cores]}")" ">= 10"
  fi
done
peak=$(peak_kib "$callsum" --all "$TARGET_LOG" M "$work/out.txt")
target "all-calls log --all M peak memory, MB" "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')" \
  "<= 16"
side_by_side "$TARGET_LOG" "$runs" every_by_month every_by_week every_by_quarter every_by_day_top
m_ms=${MEDIAN[every_by_month]}
target "all-calls log --all W / M" "$(ratio "${MEDIAN[every_by_week]}" "$m_ms")" "<= 1.2"
target "all-calls log --all Q / M" "$(ratio "${MEDIAN[every_by_quarter]}" "$m_ms")" "<= 1.2"
target "all-calls log --all D --top 20 / M" "$(ratio "${MEDIAN[every_by_day_top]}" "$m_ms")" "<= 1.2"
rm -f "$work"/every-?.txt
drop_log

# The real log: against the baseline build, and the costs of options
# with this build on both sides, each the median of 61 paired runs.
target_log real --real 8000 13
check_reports "$TARGET_LOG" "$EXPECTED"
paired() { PAIRS=${PAIRS:-61} "$root/bench/compare.sh" "$@"; }
for type in C Y M; do
  if [[ -n ${BASELINE:-} ]]; then
    target "real log $type / $BASELINE" \
      "$(paired "$BASELINE" "$callsum" "$TARGET_LOG" "$type" "$EXPECTED.$type.txt")" "<= 1.03"
  else
    skipped "real log $type / the baseline" "give BASELINE=/path/to/callsum"
  fi
done
for format in --json --html; do
  target "real log $format by month / the text by month" \
    "$(NEW_OPTIONS=$format paired "$callsum" "$callsum" "$TARGET_LOG" M)" "<= 1.10"
done
# A name that is in the log: the first word of its first line.
name=$(awk '{ print $1; exit }' "$TARGET_LOG")
for type in C M; do
  for options in "--match $name" "--sort time" "--top 20"; do
    target "real log $type $options / the plain report" \
      "$(NEW_OPTIONS=$options paired "$callsum" "$callsum" "$TARGET_LOG" "$type")" "<= 1.05"
  done
done
drop_log

# The long log, each run writing a new report.
target_log long --real 100000 5
check_reports "$TARGET_LOG" "$EXPECTED" --all
side_by_side "$TARGET_LOG" $((5 * runs)) copy_out every_combined_new every_by_year_new \
  every_by_month_new
rm -f "$work"/new-*.txt
for summary in C:every_combined_new Y:every_by_year_new M:every_by_month_new; do
  target "long log --all ${summary%%:*} / cat, a new report" \
    "$(ratio "${MEDIAN[${summary#*:}]}" "${MEDIAN[copy_out]}")" "<= 3"
done
drop_log

# The mixed log: 1 GiB of filler among 8000 calls.
target_log mixed 1024 8000 1024
check_reports "$TARGET_LOG" "$EXPECTED"
side_by_side "$TARGET_LOG" "$runs" count_lines combined
target "mixed log C / wc -l, peak $(peak_kib "$callsum" "$TARGET_LOG" C "$work/out.txt") KiB" \
  "$(ratio "${MEDIAN[combined]}" "${MEDIAN[count_lines]}")" "<= 1.5"
drop_log
echo "$misses targets missed"

if ((failures > 0)); then
  echo "$failures reports differ from the expected ones"
  exit 1
fi
echo "all reports as expected"
