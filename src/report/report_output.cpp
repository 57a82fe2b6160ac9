/*
 * Gathers the report's bytes in the buffer of a Report and hands them to the platform in blocks.
 * Bytes of any length go through report_bytes, which splits them over blocks. Otherwise a caller
 * takes a pointer from report_room, puts figures and text there, and gives the end to report_end
 * before anything else is written, as `used` moves only then. The put functions check no room
 * themselves.
 */
#include "report/report_output.h"

#include <charconv>
#include <cstring>

#include "report/cp437.h"

namespace callsum {

namespace {

// Minutes or seconds of a total, -59 to 59, as "%02d" puts them.
char* put_two_places(char* at, int value) {
  // "%02d" counts the sign as one of its two places: -5 gives "-5", while -12 goes on below and
  // gives "-12".
  if (value < 0) {
    *at++ = '-';
    value = -value;
    if (value < 10) {
      *at++ = static_cast<char>('0' + value);
      return at;
    }
  }
  *at++ = static_cast<char>('0' + value / 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

}  // namespace

void flush_report(Report& report) {
  if (report.used == 0) return;
  if (!report.failed && !report.platform->write_file(report.platform->state, report.file,
                                                     report.buffer, report.used)) {
    report.failed = true;
  }
  // Emptied after a failure too, so that report_bytes finds room again and its loop ends; later
  // output is dropped while `failed` stays set.
  report.used = 0;
}

char* report_room(Report& report, std::size_t size) {
  // One flush is all that is done, so `size` must not exceed the whole buffer.
  if (sizeof report.buffer - report.used < size) flush_report(report);
  return report.buffer + report.used;
}

void report_end(Report& report, const char* at) {
  report.used = static_cast<std::size_t>(at - report.buffer);
}

void report_bytes(Report& report, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (report.used == sizeof report.buffer) flush_report(report);
    std::size_t room = sizeof report.buffer - report.used;
    std::size_t part = count < room ? count : room;
    std::memcpy(report.buffer + report.used, bytes, part);
    report.used += part;
    bytes += part;
    count -= part;
  }
}

char* put_log_text(char* at, const char* bytes, std::size_t count, LogText log_text) {
  if (log_text == LogText::utf8) return put_cp437_text(at, bytes, count);
  std::memcpy(at, bytes, count);
  return at + count;
}

void report_log_text(Report& report, const char* bytes, std::size_t count) {
  // Asks for the longest UTF-8 the text can become; report_end then counts only what was put.
  char* at = report_room(report, CP437_UTF8_ROOM * count);
  report_end(report, put_log_text(at, bytes, count, report.log_text));
}

void report_text(Report& report, const char* text) {
  while (*text != '\0') {
    std::size_t line = std::strcspn(text, "\n");
    report_bytes(report, text, line);
    text += line;
    if (*text == '\n') {
      report_bytes(report, "\r\n", 2);
      ++text;
    }
  }
}

// Most figures of a row are a single digit (calls, calls not logged,
// hours), put without the conversion. Other figures without a width go
// straight to `at`.
char* put_number(char* at, std::int64_t value, int width) {
  if (value >= 0 && value < 10) {
    for (int i = 1; i < width; ++i) *at++ = ' ';
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  // The longest value, -9223372036854775808, has exactly NUMBER_ROOM characters, so the conversion
  // cannot run out of room.
  if (width == 0) return std::to_chars(at, at + NUMBER_ROOM, value).ptr;
  char digits[NUMBER_ROOM];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  auto size = static_cast<int>(result.ptr - digits);
  for (int i = size; i < width; ++i) *at++ = ' ';
  std::memcpy(at, digits, static_cast<std::size_t>(size));
  return at + size;
}

char* put_duration(char* at, std::int64_t seconds, int hours_width) {
  // Division truncates towards zero and the remainder keeps the sign: -59 seconds give "0:00:-59"
  // with a width of 0.
  int rest = static_cast<int>(seconds % 3600);
  at = put_number(at, seconds / 3600, hours_width);
  *at++ = ':';
  at = put_two_places(at, rest / 60);
  *at++ = ':';
  return put_two_places(at, rest % 60);
}

char* put_line_end(char* at) {
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

}  // namespace callsum
