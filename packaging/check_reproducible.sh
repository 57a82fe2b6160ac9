#!/usr/bin/env bash
# Packages a distribution can rebuild: the package preset builds this
# commit from two clones in two folders, and gives the same .deb and
# .tar.gz, byte for byte. Every file of the .deb has the time of the
# changelog's latest entry, as dpkg reads it, unless the caller sets
# SOURCE_DATE_EPOCH. When the packages differ, both builds are left in the
# folder named, to compare. Needs git and dpkg-dev.
#
#   packaging/check_reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

rebuilds=$(mktemp -d)
for clone in "$rebuilds/first" "$rebuilds/the-second-clone"; do
  git clone -q "$PWD" "$clone"
  (cd "$clone" && cmake --workflow --preset package >/dev/null)
done
package_sums() { (cd "$1/build-package" && sha256sum callsum_*.deb callsum-*.tar.gz); }
if ! diff <(package_sums "$rebuilds/first") <(package_sums "$rebuilds/the-second-clone"); then
  echo "two package builds of one commit differ; both are in $rebuilds" >&2
  exit 1
fi
# The times of the files in a build's .deb, each once, and a time given in
# seconds since 1970, both written "YYYY-MM-DD HH:MM:SS" in UTC.
deb_file_times() {
  dpkg-deb --fsys-tarfile "$1"/build-package/callsum_*.deb | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u
}
utc_time() { TZ=UTC date -d "@$1" '+%F %T'; }
changelog_time=$(dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
callers_time=$((changelog_time + 86400))
deb_times=$(deb_file_times "$rebuilds/first")
(cd "$rebuilds/first" && SOURCE_DATE_EPOCH=$callers_time cpack --preset package >/dev/null)
callers_deb_times=$(deb_file_times "$rebuilds/first")
if [[ $deb_times != "$(utc_time "$changelog_time")" || $callers_deb_times != "$(utc_time "$callers_time")" ]]; then
  printf 'the .deb files are of %s, and of %s with SOURCE_DATE_EPOCH=%s\n' \
    "$deb_times" "$callers_deb_times" "$callers_time" >&2
  exit 1
fi
rm -rf "$rebuilds"
