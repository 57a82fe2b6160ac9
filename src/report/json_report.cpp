#include "report/json_report.h"

#include <algorithm>
#include <cstring>

#include "calllog/entry_layout.h"
#include "calllog/name_match.h"
#include "calllog/text_words.h"
#include "report/cp437.h"
#include "report/plain_words.h"
#include "report/shown_text.h"

namespace callsum {

namespace {

// The most a byte of the log's text takes in a JSON string: "\u001f".
constexpr std::size_t JSON_BYTE_ROOM = 6;

constexpr std::size_t JSON_ROW_ROOM =
    2 * JSON_BYTE_ROOM * PIECE_BUFFER_SIZE + 3 * NUMBER_ROOM + DURATION_ROOM + 96;

// Puts one byte as a character of a JSON string, read as code page 437,
// or where `utf8` passed on as it stands (well-formed UTF-8): the control
// characters, the double quote and the backslash escaped.
char* put_json_byte(char* at, unsigned char byte, bool utf8) {
  const char HEX[] = "0123456789abcdef";
  if (byte < 0x20 || byte == 0x7F) {
    std::memcpy(at, "\\u00", 4);
    at[4] = HEX[byte >> 4];
    at[5] = HEX[byte & 0xF];
    return at + 6;
  }
  if (byte == '"' || byte == '\\') {
    at[0] = '\\';
    at[1] = static_cast<char>(byte);
    return at + 2;
  }
  if (byte < 0x80 || utf8) {
    *at = static_cast<char>(byte);
    return at + 1;
  }
  return put_cp437_character(at, byte);
}

// Whether eight bytes go into a JSON string as they stand.
bool is_plain_json(std::uint64_t word) {
  return (control_or_upper_marks(word) | byte_marks(word, '"') | byte_marks(word, '\\')) == 0;
}

// Puts the bytes as the characters of a JSON string, as put_json_byte
// puts each.
char* put_json_chars(char* at, const char* bytes, std::size_t size, bool utf8) {
  return put_plain_words(
      at, bytes, size, [](std::uint64_t word) { return is_plain_json(word); },
      [utf8](char* to, const char* from) {
        return PutCharacter{put_json_byte(to, static_cast<unsigned char>(*from), utf8), 1};
      });
}

// The same as a JSON string, in its quotes.
char* put_json_string(char* at, const char* bytes, std::size_t size) {
  *at++ = '"';
  at = put_json_chars(at, bytes, size, false);
  *at++ = '"';
  return at;
}

// Writes a text of the command line, of any length, as a JSON string:
// UTF-8 where it is well-formed, else read as code page 437.
void write_given_text(Report& report, const char* text) {
  constexpr std::size_t PIECE = 256;
  const std::size_t size = std::strlen(text);
  const bool utf8 = is_utf8(text, size);
  report_chars(report, "\"");
  for (std::size_t done = 0; done < size; done += PIECE) {
    const std::size_t piece = std::min(PIECE, size - done);
    char* at = report_room(report, JSON_BYTE_ROOM * piece);
    report_end(report, put_json_chars(at, text + done, piece, utf8));
  }
  report_chars(report, "\"");
}

// Writes a member whose value is a string of the log's bytes.
void write_string_member(Report& report, const char* before, const char* bytes, std::size_t size,
                         const char* after) {
  report_chars(report, before);
  // Six for each byte and two for the quotes: a year of 4 bytes reserves 26.
  char* at = report_room(report, JSON_BYTE_ROOM * size + 2);
  report_end(report, put_json_string(at, bytes, size));
  report_chars(report, after);
}

// The value stands without quotes, as a JSON number; the comma and key before it come with
// `before`.
char* put_number_member(char* at, const char* before, std::int64_t value) {
  return put_number(put_chars(at, before), value, 0);
}

// "calls": 1, "seconds": 2, "not_logged": 3
char* put_totals_members(char* at, const RunTotals& totals) {
  at = put_number_member(at, "\"calls\": ", totals.calls);
  at = put_number_member(at, ", \"seconds\": ", totals.seconds);
  return put_number_member(at, ", \"not_logged\": ", totals.not_logged);
}

// {"calls": 1, "seconds": 2, "not_logged": 3}
void write_totals(Report& report, const RunTotals& totals) {
  char* at = report_room(report, 3 * NUMBER_ROOM + 64);
  at = put_totals_members(put_chars(at, "{"), totals);
  report_end(report, put_chars(at, "}"));
}

// The runs a section leaves out: {"names": 4, "calls": 1, ...}
void write_rest(Report& report, const ReportRun* runs, std::size_t count) {
  char* at = report_room(report, 4 * NUMBER_ROOM + 80);
  at = put_number_member(at, "      \"rest\": {\"names\": ", static_cast<std::int64_t>(count));
  at = put_totals_members(put_chars(at, ", "), totals_of(runs, count));
  report_end(report, put_chars(at, "},\n"));
}

// The key: the name with a to z folded, as the report folds names, a
// word at a time; the last word may take bytes past the name, which the
// entry's date and times follow. Where the name went into its string as
// it stands (every byte it escapes takes more room), so does the key,
// put straight to `at`: its last word may reach past the key, into the
// room of the row that the rest of it then takes.
char* put_key(char* at, const char* name, std::size_t size, bool as_it_stands) {
  char key[PIECE_BUFFER_SIZE + WORD_SIZE];
  char* folded_at = as_it_stands ? at + 1 : key;
  for (std::size_t i = 0; i < size; i += WORD_SIZE) {
    const std::uint64_t word = folded_word(word_at(name + i));
    std::memcpy(folded_at + i, &word, WORD_SIZE);
  }
  if (!as_it_stands) return put_json_string(at, key, size);
  at[0] = '"';
  at[size + 1] = '"';
  return at + size + 2;
}

void write_row(Report& report, const ReportRun& run, bool last) {
  const std::size_t name_size = shown_name_size(run.first);
  char* at = report_room(report, JSON_ROW_ROOM);
  at = put_chars(at, "        {\"name\": ");
  char* const name_at = at;
  at = put_json_string(at, run.first.text, name_size);
  const bool as_it_stands = static_cast<std::size_t>(at - name_at) == name_size + 2;
  at = put_chars(at, ", \"key\": ");
  at = put_key(at, run.first.text, name_size, as_it_stands);
  at = put_number_member(at, ", \"calls\": ", run.calls);
  at = put_number_member(at, ", \"seconds\": ", run.seconds);
  at = put_chars(at, ", \"total\": \"");
  at = put_duration(at, run.seconds, 0);
  at = put_number_member(at, "\", \"not_logged\": ", run.not_logged);
  report_end(report, put_chars(at, last ? "}\n" : "},\n"));
}

const char* summary_name(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "combined";
    case SummaryType::ByYear:
      return "year";
    case SummaryType::ByMonth:
      return "month";
    case SummaryType::ByDay:
      return "day";
    case SummaryType::ByWeek:
      return "week";
    case SummaryType::ByQuarter:
      return "quarter";
  }
  return "";  // not reached: every type returns above
}

// A member whose value is ASCII text, or null where the text is empty.
void write_text_member(Report& report, const char* before, const char* text, const char* after) {
  report_chars(report, before);
  if (text[0] == '\0') {
    report_chars(report, "null");
  } else {
    report_chars(report, "\"");
    report_chars(report, text);
    report_chars(report, "\"");
  }
  report_chars(report, after);
}

// The section's period: its ISO 8601 name, its year as the heading shows
// it, its month's two characters; null where the summary has none, as
// one by day, week or quarter has neither.
void write_period_members(Report& report, const Summary& summary, CallEntry first) {
  const YearText year = year_text(first, summary.first_year);
  write_text_member(report, "      \"period\": ",
                    iso_period({summary.type, summary.first_year}, first).text, ",\n");
  switch (summary.type) {
    case SummaryType::Combined:
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      report_chars(report, "      \"year\": null,\n      \"month\": null,\n");
      break;
    case SummaryType::ByYear:
      write_string_member(report, "      \"year\": ", year.text, 4, ",\n");
      report_chars(report, "      \"month\": null,\n");
      break;
    case SummaryType::ByMonth:
      write_string_member(report, "      \"year\": ", year.text, 4, ",\n");
      write_string_member(report, "      \"month\": ", month_of(first.text, first.date_index), 2,
                          ",\n");
      break;
  }
}

void write_section(Report& report, const Summary& summary, const ReportSection& section) {
  const ReportRun* runs = summary.runs + section.first_run;
  report_chars(report, "    {\n");
  write_period_members(report, summary, runs[0].first);
  report_chars(report, "      \"rows\": [\n");
  const std::size_t shown = shown_run_count(summary, section);
  for (std::size_t r = 0; r < shown; ++r) write_row(report, runs[r], r + 1 == shown);
  report_chars(report, "      ],\n");
  if (summary.given.top != 0) write_rest(report, runs + shown, section.run_count - shown);
  report_chars(report, "      \"totals\": ");
  write_totals(report, section_totals(summary, section));
  report_chars(report, "\n    }");
}

// The earliest and latest real dates, the entries that could not be
// placed, what chose the entries and the lines of each section.
void write_span_and_selection(Report& report, const Summary& summary) {
  const bool dated = has_real_dates(summary.span);
  write_text_member(report, "  \"earliest\": ", dated ? iso_date(summary.span.earliest).text : "",
                    ",\n");
  write_text_member(report, "  \"latest\": ", dated ? iso_date(summary.span.latest).text : "",
                    ",\n");
  char* at = report_room(report, NUMBER_ROOM + 32);
  report_end(report, put_number_member(at, "  \"unplaced\": ", summary.unplaced));
  const GivenSelection& given = summary.given;
  write_text_member(report, ",\n  \"selection\": {\"from\": ", given.from ? given.from : "", "");
  write_text_member(report, ", \"to\": ", given.to ? given.to : "", ", \"first_year\": ");
  if (summary.first_year == NO_FIRST_YEAR) {
    report_chars(report, "null");
  } else {
    report_end(report, put_number(report_room(report, NUMBER_ROOM), summary.first_year, 0));
  }
  report_chars(report, ", \"match\": [");
  for (int t = 0; given.match != nullptr && t < given.match->count; ++t) {
    if (t > 0) report_chars(report, ", ");
    write_given_text(report, given.match->texts[t].text);
  }
  write_text_member(report, "], \"sort\": ", given.sort ? given.sort : "", ", \"top\": ");
  if (given.top == 0) {
    report_chars(report, "null");
  } else {
    const auto top = static_cast<std::int64_t>(given.top);
    report_end(report, put_number(report_room(report, NUMBER_ROOM), top, 0));
  }
  report_chars(report, "},\n");
}

}  // namespace

void write_json_report(Report& report, const Summary& summary) {
  report_chars(report, "{\n  \"summary\": \"");
  report_chars(report, summary_name(summary.type));
  report_chars(report, "\",\n");
  write_string_member(report, "  \"first_date\": ", summary.span.first_date,
                      std::strlen(summary.span.first_date), ",\n");
  write_string_member(report, "  \"last_date\": ", summary.span.last_date,
                      std::strlen(summary.span.last_date), ",\n");
  write_span_and_selection(report, summary);
  report_chars(report, summary.section_count == 0 ? "  \"sections\": [" : "  \"sections\": [\n");
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    write_section(report, summary, summary.sections[s]);
    report_chars(report, s + 1 == summary.section_count ? "\n  " : ",\n");
  }
  report_chars(report, "],\n  \"totals\": ");
  write_totals(report, totals_of(summary.runs, summary.run_count));
  report_chars(report, "\n}\n");
}

}  // namespace callsum
