# The same grouping as callsum's combined summary, for comparison: calls,
# time on line and calls not logged per name and number, for the lines
# whose date begins at index 44 or later.
{
  line = $0
  sub(/\r$/, "", line)
  at = match(line, /[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] [0-9][0-9]:/)
  if (at < 45) next
  name = substr(line, 1, at - 2)
  times = substr(line, at + 9, 17)
  calls[name]++
  if (times ~ /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/) {
    on = substr(times, 1, 2) * 3600 + substr(times, 4, 2) * 60 + substr(times, 7, 2)
    off = substr(times, 10, 2) * 3600 + substr(times, 13, 2) * 60 + substr(times, 16, 2)
    if (off < on) off += 86400
    total[name] += off - on
  } else {
    missed[name]++
  }
}
END {
  for (name in calls) {
    t = total[name]
    printf "%-46s  %5d   %3d:%02d:%02d   %5d\n", name, calls[name], int(t / 3600), int(t % 3600 / 60), t % 60, missed[name]
  }
}
