#!/bin/sh
# --all of a generated log of 17.5 MiB, in the address space of 150,000 KiB:
# read by name (in parts where the host has several processors) it gives
# the report it gives through standard input (in one pass), and the one
# the generator worked out. Skipped in a build with the sanitizers, whose
# shadow memory alone takes more address space than that.
#
#   address_space.sh CALLSUM MAKE_LOG SANITIZED
set -eu
callsum=$1
make_log=$2
if [ "$3" = 1 ]; then
  echo "skipped: the sanitizers' shadow memory needs more address space than the limit"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=150000

"$make_log" --varied 210000 300 17 "$work/calls.log" "$work/expected"
failures=0
for type in C Y M; do
  named=0
  piped=0
  (ulimit -v $limit && exec "$callsum" --all "$work/calls.log" $type "$work/named.txt") \
    >"$work/named.out" 2>&1 || named=$?
  (ulimit -v $limit && exec "$callsum" --all - $type "$work/piped.txt") \
    <"$work/calls.log" >"$work/piped.out" 2>&1 || piped=$?
  if [ $named -ne 0 ] || [ $piped -ne 0 ]; then
    echo "$type: status $named by name, $piped through standard input"
    tail -n 3 "$work/named.out" "$work/piped.out"
    failures=$((failures + 1))
  elif ! cmp "$work/named.txt" "$work/piped.txt" ||
    ! cmp "$work/named.txt" "$work/expected.$type.txt"; then
    echo "$type: the reports differ"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
