// Where the fields of a call entry stand, counted from d, the index of
// its date in the text:
//   0 .. d-2   name and number      d .. d+7    date mm/dd/yy
//   d+9 ..     on-line  hh:mm:ss    d+18 ..     off-line hh:mm:ss
// The reader finds d, and the window, the ordering and the timing read
// the fields from it.
#pragma once

namespace callsum {

constexpr int DATE_LENGTH = 8;
constexpr int MONTH_AT = 0;
constexpr int DAY_AT = 3;
constexpr int YEAR_AT = 6;
constexpr int ON_LINE_AT = 9;
constexpr int OFF_LINE_AT = 18;
// The time's fields hh, mm and ss lie this many places apart.
constexpr int TIME_FIELD_STEP = 3;
// The places from the date to the end of the off-line time.
constexpr int TIMES_END = OFF_LINE_AT + 8;

inline const char* date_of(const char* text, int date_index) { return text + date_index; }
inline const char* month_of(const char* text, int date_index) {
  return text + date_index + MONTH_AT;
}
inline const char* year_of(const char* text, int date_index) { return text + date_index + YEAR_AT; }
inline const char* on_line_of(const char* text, int date_index) {
  return text + date_index + ON_LINE_AT;
}

// The characters of the name and number: all before the date but the one
// that parts them from it.
inline int name_length(int date_index) { return date_index - 1; }

}  // namespace callsum
