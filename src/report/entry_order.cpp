#include "report/entry_order.h"

#include <algorithm>

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

namespace callsum {

namespace {

int compare_folded(const char* a, const char* b, int length) {
  // Entries of one name agree in most of their characters: pass over
  // what is the same eight bytes at a time.
  int i = 0;
  while (i + 8 <= length && low_first_word(a + i) == low_first_word(b + i)) i += 8;
  for (; i < length; ++i) {
    int difference =
        folded(static_cast<unsigned char>(a[i])) - folded(static_cast<unsigned char>(b[i]));
    if (difference != 0) return difference;
  }
  return 0;
}

// The two characters at `chars` as the high bytes of a 32-bit number.
std::uint64_t pair_bits(const char* chars) {
  return std::uint64_t{static_cast<unsigned char>(chars[0])} << 24 |
         std::uint64_t{static_cast<unsigned char>(chars[1])} << 16;
}

// The digit pairs of the characters before (a, b), of 100 pairs 00 to 99.
unsigned digit_pairs_before(unsigned a, unsigned b) {
  if (a < '0') return 0;
  if (a > '9') return 100;
  return (a - '0') * 10 + (b < '0' ? 0 : b > '9' ? 10 : b - '0');
}

// The year's two characters in the place of their bytes in the key: as
// they stand, or read with a first year as one number of 16 bits that
// keeps them apart: 0 to 99 for the years of two digits in the order of
// their full years, then 100 on for every other pair in the order of its
// bytes, by its place among those pairs.
std::uint64_t year_bits(const char* year, int first_year) {
  if (first_year == NO_FIRST_YEAR) return pair_bits(year);
  const int full = full_year(year, first_year);
  if (full >= 0) return static_cast<std::uint64_t>(full - first_year) << 16;
  const unsigned a = static_cast<unsigned char>(year[0]);
  const unsigned b = static_cast<unsigned char>(year[1]);
  const unsigned rank = (a << 8 | b) - digit_pairs_before(a, b);
  return std::uint64_t{100 + rank} << 16;
}

// A day as its number (log_date.h), a week as its Monday's, a quarter as
// its full year in the high 16 bits and its number in the low. An entry
// without a real date, which the reader leaves out of these summaries,
// orders after them all.
std::uint64_t day_bits(DatePoint date) { return static_cast<std::uint64_t>(day_number(date)); }

std::uint64_t week_bits(DatePoint date) {
  const int day = day_number(date);
  return static_cast<std::uint64_t>(day - day % 7);
}

std::uint64_t quarter_bits(DatePoint date) {
  return static_cast<std::uint64_t>(date.year) << 16 | static_cast<std::uint64_t>(quarter_of(date));
}

constexpr std::uint64_t NO_DATE_BITS = 0xffffffffu;

std::uint64_t date_bits(CallEntry entry, int first_year, std::uint64_t (*bits)(DatePoint)) {
  const RealDate date = real_date_of(entry, first_year);
  return date.real ? bits(date.point) : NO_DATE_BITS;
}

// The period's characters, or its place in the calendar, as the high
// half of the key's first word.
std::uint64_t period_bits(CallEntry entry, PeriodRule rule) {
  switch (rule.type) {
    case SummaryType::Combined:
      return 0;
    case SummaryType::ByYear:
      return year_bits(year_of(entry.text, entry.date_index), rule.first_year);
    case SummaryType::ByMonth:
      return year_bits(year_of(entry.text, entry.date_index), rule.first_year) |
             pair_bits(month_of(entry.text, entry.date_index)) >> 16;
    case SummaryType::ByDay:
      return date_bits(entry, rule.first_year, day_bits);
    case SummaryType::ByWeek:
      return date_bits(entry, rule.first_year, week_bits);
    case SummaryType::ByQuarter:
      return date_bits(entry, rule.first_year, quarter_bits);
  }
  return 0;  // not reached: every type returns above
}

// An entry's text goes on past its on-line time's ':', which stands two
// places into the time: this many characters at least. Only a longer
// name part of another entry can reach past its end.
int shortest_text(int date_index) { return date_index + ON_LINE_AT + 3; }

// Whether the keys agree in their bytes from `from` up to `to`, the first
// byte the highest of the first word.
bool same_key_bytes(const SortKey& a, const SortKey& b, int from, int to) {
  for (int w = from / 8; w * 8 < to; ++w) {
    const int low = std::max(from - w * 8, 0);
    const int high = std::min(to - w * 8, 8);
    const std::uint64_t mask = high - low == 8 ? ~std::uint64_t{0}
                                               : ((std::uint64_t{1} << (8 * (high - low))) - 1)
                                                     << (64 - 8 * high);
    if (((a.words[w] ^ b.words[w]) & mask) != 0) return false;
  }
  return true;
}

}  // namespace

// The key's words are put together in registers: each takes the last
// half of one folded word of the text and the first half of the next.
SortKey sort_key_of(CallEntry entry, PeriodRule rule) {
  static_assert(PERIOD_LENGTH == 4 && ORDER_LENGTH % 8 <= 4 && KEY_WORDS == ORDER_LENGTH / 8 + 1,
                "the halves fit the key's words");
  const char* text = entry.text;
  std::uint64_t half = period_bits(entry, rule);  // the high half of the next word of the key
  SortKey key;
  constexpr int WHOLE_WORDS = ORDER_LENGTH / 8;
  for (int i = 0; i < WHOLE_WORDS; ++i) {
    std::uint64_t word = folded_word(high_first_word(text + 8 * i));
    key.words[i] = half << 32 | word >> 32;
    half = word & 0xffffffffu;
  }
  std::uint64_t rest = 0;  // the last characters, from the high bits down
  for (int i = 8 * WHOLE_WORDS; i < ORDER_LENGTH; ++i) {
    const int shift = 24 - 8 * (i - 8 * WHOLE_WORDS);
    rest |= static_cast<std::uint64_t>(folded(static_cast<unsigned char>(text[i]))) << shift;
  }
  key.words[WHOLE_WORDS] = half << 32 | rest;
  return key;
}

// Each word times its own odd factor, the products side by side.
std::uint64_t key_hash(const SortKey& key) {
  constexpr std::uint64_t FACTORS[] = {
      0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu, 0x165667b19e3779f9u, 0xd6e8feb86659fd93u,
      0xff51afd7ed558ccdu, 0xc4ceb9fe1a85ec53u, 0x94d049bb133111ebu,
  };
  static_assert(sizeof FACTORS / sizeof FACTORS[0] == KEY_WORDS, "a factor for every word");
  std::uint64_t sum = 0;
  for (int i = 0; i < KEY_WORDS; ++i) sum += key.words[i] * FACTORS[i];
  return sum;
}

int compare_entries(CallEntry a, CallEntry b, PeriodRule rule) {
  return compare_keys(sort_key_of(a, rule), sort_key_of(b, rule));
}

RunChange run_change(CallEntry first, CallEntry next, PeriodRule rule) {
  bool new_period = period_bits(first, rule) != period_bits(next, rule);
  int length = name_length(next.date_index);
  bool names_differ =
      (length > shortest_text(first.date_index) && text_length(first.text) < length) ||
      compare_folded(first.text, next.text, length) != 0;
  return {names_differ || new_period, new_period};
}

RunChange keyed_run_change(const SortKey& first_key, CallEntry first, const SortKey& next_key,
                           CallEntry next, PeriodRule rule) {
  const int length = name_length(next.date_index);
  if (length > ORDER_LENGTH || length > shortest_text(first.date_index)) {
    return run_change(first, next, rule);
  }
  // The period's characters, then the name part's folded.
  bool new_period = !same_key_bytes(first_key, next_key, 0, PERIOD_LENGTH);
  bool names_differ = !same_key_bytes(first_key, next_key, PERIOD_LENGTH, PERIOD_LENGTH + length);
  return {names_differ || new_period, new_period};
}

}  // namespace callsum
