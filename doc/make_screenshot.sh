#!/bin/sh
# Makes doc/example-month.png, the README's picture of the example's page
# by month, with headless Chromium (Debian: chromium). Not run by the
# tests: a browser's rendering differs from one version to the next.
# Usage: doc/make_screenshot.sh [CALLSUM]   (default build/callsum)
set -eu
cd "$(dirname "$0")/.."
given=${1:-build/callsum}
program=$(cd "$(dirname "$given")" && pwd)/$(basename "$given")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/TELVANE.FON "$work/"
(cd "$work" && "$program" --html TELVANE.FON M months.html </dev/null >/dev/null)
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1100 \
  --screenshot="$PWD/doc/example-month.png" "file://$work/months.html" 2>/dev/null
