#include "report/call_time.h"

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

#include <cstdint>

namespace callsum {

namespace {

constexpr std::int32_t SECONDS_PER_DAY = 86400;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Two characters that are not both digits, read as the standard
// conversion reads a number: blanks, a sign, then digits. Kept apart, so
// that the common case of two digits is small enough to be inlined.
__attribute__((noinline)) int value_of_non_digits(const char* chars) {
  int i = 0;
  while (i < 2 && is_space(chars[i])) ++i;
  int sign = 1;
  if (i < 2 && (chars[i] == '+' || chars[i] == '-')) {
    if (chars[i] == '-') sign = -1;
    ++i;
  }
  int value = 0;
  while (i < 2 && is_digit(chars[i])) value = value * 10 + (chars[i++] - '0');
  return sign * value;
}

}  // namespace

TwoDigits two_digit_value(const char* chars) {
  const int value = digits_value(chars, 2);
  if (value >= 0) return {value, true};
  return {value_of_non_digits(chars), false};
}

namespace {

bool ends_text(std::uint64_t word, int at) {
  const auto byte = static_cast<char>((word >> (8 * at)) & 0xff);
  return byte == '\n' || byte == '\0';
}

}  // namespace

CallTime call_seconds(CallEntry entry) {
  // The six fields hh:mm:ss hh:mm:ss as two words and a byte: bytes 0 to
  // 7, 8 to 15, and 16. A call is timed only when each field is two
  // digits and the text has not ended before it, at one of the bytes
  // between them; where it ends inside a field, that field is no digits.
  static_assert(ON_LINE_AT + 17 == TIMES_END && TIME_FIELD_STEP == 3, "hh:mm:ss hh:mm:ss");
  const char* times = on_line_of(entry.text, entry.date_index);
  const std::uint64_t first = low_first_word(times);
  const std::uint64_t second = low_first_word(times + 8);
  const bool digits = all_digits(first, 0xffff00ffff00ffffu) &&
                      all_digits(second, 0xff00ffff00ffff00u) && is_digit(times[16]);
  const bool ended = ends_text(first, 2) || ends_text(first, 5) || ends_text(second, 0) ||
                     ends_text(second, 3) || ends_text(second, 6);
  if (!digits || ended) return {0, false};
  const std::int32_t on =
      digit_pair(first, 0) * 3600 + digit_pair(first, 3) * 60 + digit_pair(first, 6);
  const std::int32_t off = digit_pair(second, 1) * 3600 + digit_pair(second, 4) * 60 +
                           static_cast<std::int32_t>(second >> 56 & 0xf) * 10 + (times[16] - '0');
  const std::int32_t elapsed = off - on;
  return {off < on ? elapsed + SECONDS_PER_DAY : elapsed, true};  // past midnight where off < on
}

}  // namespace callsum
