// The report file being written: output gathered and written in blocks,
// the first failed write remembered, and the number formats of the
// report's figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "report/report_format.h"

namespace callsum {

struct Report {
  const Platform* platform;
  PlatformFile* file;
  char buffer[32768];
  std::size_t used;
  bool failed;
  LogText log_text;  // how the text report and CSV write the log's text
};

// Room for `size` more bytes at the end of the buffer, which is written
// out first when it has less; report_end then sets `used` past what the
// caller put.
char* report_room(Report& report, std::size_t size);
void report_end(Report& report, const char* at);

// Writes `text` with every "\n" as CR LF.
void report_text(Report& report, const char* text);

// Writes the bytes as they are.
void report_bytes(Report& report, const char* bytes, std::size_t count);

// Writes `text` as it is, its line feeds too. Inline, so that the
// length of a literal is known where it is written.
inline void report_chars(Report& report, const char* text) {
  report_bytes(report, text, std::strlen(text));
}

// Writes a text of the log's bytes, no longer than a line, as the
// report's log_text says.
void report_log_text(Report& report, const char* bytes, std::size_t count);

// Puts a text of the log's bytes as `log_text` says: as they stand, or in
// UTF-8, up to CP437_UTF8_ROOM bytes for each. Gives the end.
char* put_log_text(char* at, const char* bytes, std::size_t count, LogText log_text);

// Writes out what the buffer holds.
void flush_report(Report& report);

// Puts `value` at `at` as printf's "%*lld" puts it with `width`: right
// aligned, blanks in front. Gives the end.
char* put_number(char* at, std::int64_t value, int width);

// Puts a total time as "%*lld:%02d:%02d" puts its hours, minutes and
// seconds, `hours_width` wide, and gives the end. Each part of a negative
// total is negative: -3661 seconds are "-1:-1:-1".
char* put_duration(char* at, std::int64_t seconds, int hours_width);

// The widest number put_number writes with width 0, and the widest total.
constexpr std::size_t NUMBER_ROOM = 20;
constexpr std::size_t DURATION_ROOM = NUMBER_ROOM + 8;

char* put_line_end(char* at);

// Puts `text` as it is and gives the end. Inline, as report_chars.
inline char* put_chars(char* at, const char* text) {
  const std::size_t size = std::strlen(text);
  std::memcpy(at, text, size);
  return at + size;
}

}  // namespace callsum
