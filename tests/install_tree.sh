#!/bin/sh
# Installs the build BUILD_DIR into a temporary prefix with CMAKE, the
# program stripped as the README installs it, checks that exactly the
# program, its manual page and its documents are there, that READELF finds
# no symbol table in the program, and that it gives the installed example
# reports.
set -eu
cmake=$1
build=$2
readelf=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
doc=$prefix/share/doc/callsum

"$cmake" --install "$build" --prefix "$prefix" --strip >/dev/null
find "$prefix" -type f | sed "s|^$prefix/||" | LC_ALL=C sort >"$work/installed"
cat >"$work/expected" <<LIST
bin/callsum
share/doc/callsum/LICENSE
share/doc/callsum/README.md
share/doc/callsum/examples/TELVANE.C.txt
share/doc/callsum/examples/TELVANE.FON
share/doc/callsum/examples/TELVANE.M.txt
share/doc/callsum/examples/TELVANE.Y.txt
share/man/man1/callsum.1
LIST
diff "$work/expected" "$work/installed"
if "$readelf" -S --wide "$prefix/bin/callsum" | grep -F .symtab; then
  echo "the installed program is not stripped"
  exit 1
fi

for kind in C Y M; do
  "$prefix/bin/callsum" "$doc/examples/TELVANE.FON" "$kind" "$work/report" </dev/null >/dev/null
  cmp "$doc/examples/TELVANE.$kind.txt" "$work/report"
done
