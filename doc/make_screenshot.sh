#!/bin/sh
# Makes the README's pictures of the HTML page with headless Chromium
# (Debian: chromium); the charts in a window 1280 pixels wide:
#   doc/example-month.png   the example's page by month
#   doc/chart-1.png         the chart of one section
#   doc/chart-84.png        by month, the generator's long-kept log of seven years
#   doc/chart-2600.png      2,600 sections, one a day for seven years, which scroll
# The last two come from the build's make_log and tests/chart_page. Not run
# by the tests: a browser's rendering differs from one version to the next.
# Usage: doc/make_screenshot.sh [BUILD]   (default build)
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot PAGE PICTURE WIDTH HEIGHT [OPTION]
shot() {
  chromium --headless --no-sandbox --disable-gpu ${5:-} --window-size="$3,$4" \
    --screenshot="$PWD/doc/$2" "file://$work/$1" 2>/dev/null
}

cp examples/TELVANE.FON "$work/"
(cd "$work" && "$build/callsum" --html TELVANE.FON M months.html </dev/null >/dev/null)
shot months.html example-month.png 900 1100 --hide-scrollbars

"$build/make_log" --real 5000 7 "$work/seven-years.log"
(cd "$work" && "$build/callsum" --all --html seven-years.log M seven-years.html \
  </dev/null >/dev/null)
"$build/tests/chart_page" 1 0 >"$work/one.html"
"$build/tests/chart_page" 2600 0 >"$work/days.html"
shot one.html chart-1.png 1280 430 --hide-scrollbars
shot seven-years.html chart-84.png 1280 430 --hide-scrollbars
# Its scroll bar shows that the chart goes on.
shot days.html chart-2600.png 1280 470
