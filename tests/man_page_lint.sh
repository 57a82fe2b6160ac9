#!/bin/sh
# Lints the manual page PAGE with each linter installed, mandoc and groff,
# and fails on any warning or worse. With neither installed the test is
# skipped (status 77).
page=$1
linted=no
status=0

# Runs a linter; anything it says, or a failing status, fails the test.
lint() {
  linted=yes
  if ! out=$("$@" 2>&1) || [ -n "$out" ]; then
    printf '%s: %s\n' "$1" "${out:-failed}"
    status=1
  fi
}

if command -v mandoc >/dev/null 2>&1; then
  lint mandoc -T lint -W warning "$page"
fi
if command -v groff >/dev/null 2>&1; then
  lint groff -man -ww -z "$page"
fi
if [ "$linted" = no ]; then
  echo "skipped: no man page linter (on Debian, mandoc or groff brings one)"
  exit 77
fi
exit "$status"
