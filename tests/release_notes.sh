#!/bin/sh
# The latest release of NEWS and of the Debian changelog is VERSION, the
# project's version.
version=$1
news=$2
changelog=$3
status=0
if ! grep -m1 -E '^[0-9]+\.[0-9]+\.[0-9]+ ' "$news" | grep -q "^$version "; then
  echo "the latest release in $news is not $version"
  status=1
fi
if ! head -n1 "$changelog" | grep -q "^callsum ($version) "; then
  echo "the latest entry of $changelog is not $version"
  status=1
fi
exit "$status"
