#!/bin/sh
# Every call of generated logs against the reports the generator works
# out from a stable sort of every call: logs past the limit of 8000 and
# of 100,000 calls to 300 names in every case, long names that agree in
# their first 50 characters, odd months and calls not logged, read in one
# pass and in parts; and 70,000 calls to one name.
#
#   generated_logs.sh CALLSUM MAKE_LOG
set -eu
callsum=$1
make_log=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for log in "8001 300 3" "100000 300 5" "70000 1 7"; do
  # shellcheck disable=SC2086
  set -- $log
  "$make_log" --varied "$1" "$2" "$3" "$work/calls.log" "$work/expected"
  for type in C Y M; do
    "$callsum" --all "$work/calls.log" "$type" "$work/report.txt" >/dev/null </dev/null
    if ! cmp -s "$work/report.txt" "$work/expected.$type.txt"; then
      echo "--all $type of the log of $1 calls, $2 names, seed $3, differs from the expected report"
      failures=$((failures + 1))
    fi
  done
done
exit $((failures > 0))
