// The order of the report: entries by period and name and number, the
// runs of one name and number, and the keys that group entries of one
// place in that order.
#pragma once

#include <cstdint>

#include "calllog/call_log.h"
#include "report/summary_type.h"

namespace callsum {

// The ordering looks at this many characters of the texts: with the date
// at index 51 or earlier, the whole name part.
constexpr int ORDER_LENGTH = 50;

// The order of an entry: the period's characters as they stand (the year,
// then in month summaries the month; none for the Combined summary), or
// for a day or a week the number of its first day, counted from January
// 1 of the year 1, and for a quarter its full year and its number, two
// numbers of 16 bits; then the first ORDER_LENGTH characters folded,
// compared byte by byte as unsigned values. The key holds the period's characters first and
// the folded ones after them, the bytes after both 0, as whole words that
// order as numbers the way their bytes do. With a first year, the year's
// two characters stand in the key as a number of 16 bits that orders the
// years of two digits by their full year, and after them every other
// pair of characters in the order of its bytes.
constexpr int PERIOD_LENGTH = 4;
constexpr int KEY_WORDS = (PERIOD_LENGTH + ORDER_LENGTH + 7) / 8;

struct SortKey {
  std::uint64_t words[KEY_WORDS];
};

SortKey sort_key_of(CallEntry entry, PeriodRule rule);

// An entry's date as a real calendar date, its year read from
// `first_year`: the only dates of a summary by day, week or quarter.
struct RealDate {
  bool real;  // false: the date is none, and `point` is not read
  DatePoint point;
};

inline RealDate real_date_of(CallEntry entry, int first_year) {
  const LogDate date = read_log_date(date_of(entry.text, entry.date_index), first_year);
  return {date.digits && is_real_date(date.point), date.point};
}

// Negative, zero or positive as key a orders before, with or after b.
// Here, so that the sort and the grouping have them inlined.
inline int compare_keys(const SortKey& a, const SortKey& b) {
  for (int i = 0; i < KEY_WORDS; ++i) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

inline bool same_key(const SortKey& a, const SortKey& b) {
  std::uint64_t differences = 0;
  for (int i = 0; i < KEY_WORDS; ++i) differences |= a.words[i] ^ b.words[i];
  return differences == 0;
}

// A hash of the key; its top bits depend on every bit of the key.
std::uint64_t key_hash(const SortKey& key);

// Negative, zero or positive as entry a orders before, with or after b.
int compare_entries(CallEntry a, CallEntry b, PeriodRule rule);

// How `next` stands to the run that `first` began, in report order.
struct RunChange {
  bool new_run;     // another name and number, or another period
  bool new_period;  // another section
};

// `first` holds its whole text, as every accepted entry does: it goes on
// past its on-line time's first ':'.
RunChange run_change(CallEntry first, CallEntry next, PeriodRule rule);

// The same, for entries of the groups with the keys given: read from the
// keys where they hold all that decides it, else from the texts.
RunChange keyed_run_change(const SortKey& first_key, CallEntry first, const SortKey& next_key,
                           CallEntry next, PeriodRule rule);

}  // namespace callsum
