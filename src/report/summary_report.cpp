#include "report/summary_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace callsum {

namespace {

// The ordering looks at this many characters of the texts: with the date
// at index 51 or earlier, the whole name part.
constexpr int ORDER_LENGTH = 50;
constexpr int NAME_COLUMN = 46;
constexpr std::int32_t SECONDS_PER_DAY = 86400;

const char* const MONTH_NAMES[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December",
};

const char COLUMN_HEADS[] =
    "\nNAME                                 NUMBER"
    "     CALLS      TOTAL    NOT LOGGED\n";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Folds only the letters a to z.
int folded(char c) {
  int code = static_cast<unsigned char>(c);
  return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

int compare_folded(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i) {
    int difference = folded(a[i]) - folded(b[i]);
    if (difference != 0) return difference;
  }
  return 0;
}

int compare_exact(const char* a, const char* b, int length) {
  return std::memcmp(a, b, static_cast<std::size_t>(length));
}

// The period keys of an entry: the year and the month characters as they
// stand, compared as characters.
const char* year_of(const char* text, int offset) { return text + offset + 6; }
const char* month_of(const char* text, int offset) { return text + offset; }

// Orders or separates two entries by their period: the year, then in
// month summaries the month. Always equal for the Combined summary.
int compare_periods(const char* a, int a_offset, const char* b, int b_offset, SummaryType type) {
  if (type == SummaryType::Combined) return 0;
  int by_year = compare_exact(year_of(a, a_offset), year_of(b, b_offset), 2);
  if (by_year != 0 || type == SummaryType::ByYear) return by_year;
  return compare_exact(month_of(a, a_offset), month_of(b, b_offset), 2);
}

// The line that names a section's period, for the entry that opens it.
// A month outside 1 to 12 has no name: its characters are shown as they
// stand, and '00' shows as the empty name.
void write_period_line(Report& report, const char* text, int offset) {
  char year[3] = {year_of(text, offset)[0], year_of(text, offset)[1], '\0'};
  if (report.type == SummaryType::Combined) {
    report_text(report, "from ");
    report_text(report, report.span->first_date);
    report_text(report, " to ");
    report_text(report, report.span->last_date);
  } else if (report.type == SummaryType::ByYear) {
    report_text(report, "for 19");
    report_text(report, year);
  } else {
    bool bad = false;
    int month = two_digit_value(month_of(text, offset), bad);
    char month_chars[3] = {month_of(text, offset)[0], month_of(text, offset)[1], '\0'};
    report_text(report, "for ");
    report_text(report, month >= 0 && month <= 12 ? MONTH_NAMES[month] : month_chars);
    report_text(report, ", 19");
    report_text(report, year);
  }
  report_text(report, "\n");
}

void flush_report(Report& report) {
  if (report.used == 0) return;
  if (!report.failed &&
      !report.platform->write_file(report.platform->state, report.file, report.buffer,
                                   report.used)) {
    report.failed = true;
  }
  report.used = 0;
}

void report_char(Report& report, char c) {
  if (report.used == sizeof report.buffer) flush_report(report);
  report.buffer[report.used++] = c;
}

void say_with_name(const Platform& platform, const char* before, const char* name,
                   const char* after) {
  write_console_text(platform, before);
  write_console_text(platform, name);
  write_console_text(platform, after);
}

}  // namespace

int compare_entries(CallEntry a, CallEntry b, SummaryType type) {
  int by_period = compare_periods(entry_text(a), date_offset(a), entry_text(b), date_offset(b), type);
  if (by_period != 0) return by_period;
  return compare_folded(entry_text(a), entry_text(b), ORDER_LENGTH);
}

void sort_entries(EntryTable& table, std::int16_t count, SummaryType type) {
  // Stable, so that entries which compare equal keep their file order and
  // every host prints the same report.
  std::stable_sort(table.slots, table.slots + count, [type](CallEntry a, CallEntry b) {
    return compare_entries(a, b, type) < 0;
  });
}

int two_digit_value(const char* chars, bool& bad) {
  if (!is_digit(chars[0]) || !is_digit(chars[1])) bad = true;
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

std::int32_t call_seconds(const char* text, std::int16_t& not_logged, int offset) {
  int length = text_length(text);
  bool bad = false;
  // A field that reaches past the end of the text holds no digits.
  auto field = [&](int position) {
    if (position + 1 >= length) {
      bad = true;
      return 0;
    }
    return two_digit_value(text + position, bad);
  };
  std::int32_t on = field(offset + 9) * 3600 + field(offset + 12) * 60 + field(offset + 15);
  std::int32_t off = field(offset + 18) * 3600 + field(offset + 21) * 60 + field(offset + 24);
  if (off < on) off += SECONDS_PER_DAY;  // the call ran past midnight
  if (bad) {
    not_logged = static_cast<std::int16_t>(not_logged + 1);
    return 0;
  }
  return off - on;
}

void set_representative(Representative& representative, const char* text, int offset) {
  representative.length = text_length(text);
  std::memcpy(representative.text, text, static_cast<std::size_t>(representative.length));
  representative.text[representative.length] = '\0';
  representative.run_offset = offset;
}

bool starts_new_run(const Representative& representative, const char* text, bool& new_period,
                    int entry_offset, SummaryType type) {
  new_period = compare_periods(representative.text, representative.run_offset, text,
                               entry_offset, type) != 0;
  int name_length = entry_offset - 1;
  bool names_differ = representative.length < name_length ||
                      compare_folded(representative.text, text, name_length) != 0;
  return names_differ || new_period;
}

void report_text(Report& report, const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') report_char(report, '\r');
    report_char(report, *text);
  }
}

void write_section_header(Report& report, const char* text, int offset) {
  report_text(report, "\nSummary of Telvane call log ");
  write_period_line(report, text, offset);
  report_text(report, COLUMN_HEADS);
}

void write_total_line(Report& report, const char* representative, std::int64_t total_seconds,
                      std::int16_t calls, std::int16_t not_logged, int offset) {
  long long hours = total_seconds / 3600;
  int rest = static_cast<int>(total_seconds % 3600);
  char name[NAME_COLUMN + 1];
  int name_length = std::min(offset - 1, NAME_COLUMN);
  std::memcpy(name, representative, static_cast<std::size_t>(name_length));
  std::memset(name + name_length, ' ', static_cast<std::size_t>(NAME_COLUMN - name_length));
  name[NAME_COLUMN] = '\0';
  char line[160];
  std::snprintf(line, sizeof line, "%s  %5d   %3lld:%02d:%02d   %5d\n", name, calls, hours,
                rest / 60, rest % 60, not_logged);
  report_text(report, line);
}

WriteResult write_summary(const Platform& platform, const char* output_name, const CallLog& log,
                          SummaryType type) {
  PlatformFile* file = platform.create_for_writing(platform.state, output_name);
  if (file == nullptr) {
    say_with_name(platform, "Unable to create file ", output_name, "\n");
    return WriteResult::cannot_create;
  }
  say_with_name(platform, "Writing ", output_name, "\n");

  Report report{&platform, file, type, &log.span, {}, 0, false};
  Representative representative{};
  std::int64_t total_seconds = 0;
  std::int16_t calls = 0;
  std::int16_t not_logged = 0;
  for (int i = 0; i < log.count; ++i) {
    const char* text = entry_text(log.table->slots[i]);
    int offset = date_offset(log.table->slots[i]);
    if (i == 0) {
      set_representative(representative, text, offset);
      write_section_header(report, representative.text, offset);
    } else {
      bool new_period = false;
      if (!starts_new_run(representative, text, new_period, offset, type)) {
        total_seconds += call_seconds(text, not_logged, offset);
        calls = static_cast<std::int16_t>(calls + 1);
        continue;
      }
      write_total_line(report, representative.text, total_seconds, calls, not_logged,
                       representative.run_offset);
      set_representative(representative, text, offset);
      if (new_period) {
        report_text(report, "\n\n");
        write_section_header(report, representative.text, offset);
      }
    }
    not_logged = 0;
    total_seconds = call_seconds(text, not_logged, offset);
    calls = 1;
  }
  if (log.count > 0) {
    write_total_line(report, representative.text, total_seconds, calls, not_logged,
                     representative.run_offset);
  }
  flush_report(report);
  bool closed = platform.close_file(platform.state, file);
  if (report.failed || !closed) {
    platform.remove_file(platform.state, output_name);
    say_with_name(platform, "Unable to write file ", output_name, "\n");
    return WriteResult::write_failed;
  }
  return WriteResult::written;
}

}  // namespace callsum
