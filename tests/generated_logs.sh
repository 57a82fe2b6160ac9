#!/bin/sh
# Every call of generated logs against the reports the generator works
# out from a stable sort of every call: logs past the limit of 8000 and
# of 100,000 calls to 300 names in every case, long names that agree in
# their first 50 characters, odd months and calls not logged, and 70,000
# calls to one name. Each log is read as a named file (in parts where it
# is large enough and the host has several processors) and from standard
# input (always in one pass).
#
#   generated_logs.sh CALLSUM MAKE_LOG
set -eu
callsum=$1
make_log=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# Compares the report with the expected one, showing where they part.
check() {
  if ! cmp "$work/report.txt" "$work/expected.$type.txt"; then
    echo "--all $type of the log of $calls calls, $names names, seed $seed, $1, differs"
    failures=$((failures + 1))
  fi
}

for log in "8001 300 3" "100000 300 5" "70000 1 7"; do
  read -r calls names seed <<END
$log
END
  "$make_log" --varied "$calls" "$names" "$seed" "$work/calls.log" "$work/expected"
  for type in C Y M; do
    "$callsum" --all "$work/calls.log" "$type" "$work/report.txt" >/dev/null </dev/null
    check "read by name"
    "$callsum" --all - "$type" "$work/report.txt" >/dev/null <"$work/calls.log"
    check "read from standard input"
  done
done
exit $((failures > 0))
