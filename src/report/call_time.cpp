#include "report/call_time.h"

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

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

CallTime call_seconds(CallEntry entry) {
  // The six fields hh:mm:ss hh:mm:ss, read left to right, so that nothing
  // past the text's end is read: a call is timed only when each field is
  // two digits, and a field past the end is none. Between two fields any
  // character but the end will do.
  static_assert(OFF_LINE_AT == ON_LINE_AT + 3 * TIME_FIELD_STEP, "the times follow each other");
  const char* times = on_line_of(entry.text, entry.date_index);
  int fields[6];
  for (int i = 0; i < 6; ++i) {
    const char* field = times + TIME_FIELD_STEP * i;
    bool text_ended = i > 0 && (field[-1] == '\n' || field[-1] == '\0');
    if (text_ended || !is_digit(field[0]) || !is_digit(field[1])) return {0, false};
    fields[i] = (field[0] - '0') * 10 + (field[1] - '0');
  }
  std::int32_t on = fields[0] * 3600 + fields[1] * 60 + fields[2];
  std::int32_t off = fields[3] * 3600 + fields[4] * 60 + fields[5];
  if (off < on) off += SECONDS_PER_DAY;  // the call ran past midnight
  return {off - on, true};
}

}  // namespace callsum
