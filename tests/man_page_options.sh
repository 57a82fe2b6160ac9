#!/bin/sh
# Every option that CALLSUM --help lists (the lines of its options block
# that begin with --) has its own item in the OPTIONS section of the
# manual page PAGE.
callsum=$1
page=$2

help=$("$callsum" --help </dev/null) || {
  echo "$callsum --help ended with status $?"
  exit 1
}
options=$(printf '%s\n' "$help" |
  sed -n '/^Options:$/,/^$/s/^[[:space:]]*\(--[^[:space:]]*\).*/\1/p')
if [ -z "$options" ]; then
  echo "--help lists no options:"
  printf '%s\n' "$help"
  exit 1
fi

# The section with \- read as a hyphen; an item is a line ".B OPTION", or
# ".BI OPTION \" VALUE\"" for an option that takes a value.
section=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed 's/\\-/-/g')
status=0
for option in $options; do
  if ! printf '%s\n' "$section" | grep -Eq -e "^\.BI? $option( |\$)"; then
    echo "$option is missing from the OPTIONS of $page"
    status=1
  fi
done
exit "$status"
