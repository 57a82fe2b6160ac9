#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/cp437.h"
#include "report/shown_text.h"

namespace callsum {

namespace {

// How a text's bytes are read: the log's text is in the DOS code page;
// the log's name, as given, is UTF-8 where it is well-formed.
enum class Decoding { cp437, utf8 };

// The most a character of text takes on the page: "&quot;".
constexpr std::size_t HTML_CHARACTER_ROOM = 6;

constexpr std::size_t HTML_ROW_ROOM =
    HTML_CHARACTER_ROOM * PIECE_BUFFER_SIZE + 2 * NUMBER_ROOM + DURATION_ROOM + 64;

Utf8Character next_character(const char* bytes, Decoding decoding) {
  switch (decoding) {
    case Decoding::cp437:
      return {cp437_character(static_cast<unsigned char>(bytes[0])), 1};
    case Decoding::utf8:
      return utf8_character(bytes);
  }
  return {0, 1};  // not reached: every decoding returns above
}

// Puts a character as text that can add no markup: a tab as a blank,
// any other control character as the replacement character, and the
// characters of markup as references.
char* put_html_character(char* at, char32_t character) {
  const char* reference = nullptr;
  switch (character) {
    case '&':
      reference = "&amp;";
      break;
    case '<':
      reference = "&lt;";
      break;
    case '>':
      reference = "&gt;";
      break;
    case '"':
      reference = "&quot;";
      break;
    case '\'':
      reference = "&#39;";
      break;
    case '\t':
      reference = " ";
      break;
    default:
      if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) character = 0xFFFD;
      return put_utf8(at, character);
  }
  return put_chars(at, reference);
}

char* put_html_text(char* at, const char* bytes, std::size_t size, Decoding decoding) {
  for (std::size_t i = 0; i < size;) {
    Utf8Character next = next_character(bytes + i, decoding);
    at = put_html_character(at, next.character);
    i += next.size;
  }
  return at;
}

// Writes text of any length, a character at a time.
void write_html_text(Report& report, const char* text, Decoding decoding) {
  for (std::size_t i = 0, size = std::strlen(text); i < size;) {
    Utf8Character next = next_character(text + i, decoding);
    char* at = report_room(report, HTML_CHARACTER_ROOM);
    report_end(report, put_html_character(at, next.character));
    i += next.size;
  }
}

void write_number(Report& report, std::int64_t value) {
  report_end(report, put_number(report_room(report, NUMBER_ROOM), value, 0));
}

void write_duration(Report& report, std::int64_t seconds) {
  report_end(report, put_duration(report_room(report, DURATION_ROOM), seconds, 0));
}

// The calls, the total time on line and the calls not logged, each
// followed by its text of `after`.
struct FigureTexts {
  const char* after_calls;
  const char* after_total;
  const char* after_not_logged;
};

void write_totals(Report& report, const RunTotals& totals, const FigureTexts& after) {
  write_number(report, totals.calls);
  report_chars(report, after.after_calls);
  write_duration(report, totals.seconds);
  report_chars(report, after.after_total);
  write_number(report, totals.not_logged);
  report_chars(report, after.after_not_logged);
}

const char PAGE_HEAD[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"color-scheme\" content=\"light dark\">\n"
    "<style>\n"
    ":root { color-scheme: light dark; --ink: #1b1b1b; --paper: #ffffff; --rule: #c8c8c8;\n"
    "  --bar: #2f6fb0; --foot: #eef2f6; }\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  :root { --ink: #e4e4e4; --paper: #151719; --rule: #44484c; --bar: #6fa8e0;\n"
    "    --foot: #22262a; }\n"
    "}\n"
    "body { margin: 2em auto; max-width: 60em; padding: 0 1em; color: var(--ink);\n"
    "  background: var(--paper); font: 15px/1.4 system-ui, sans-serif; }\n"
    "h1 { font-size: 1.5em; margin: 0 0 0.25em; }\n"
    "h2 { font-size: 1.1em; margin: 1.5em 0 0.5em; }\n"
    "figure { margin: 1.5em 0; }\n"
    "svg { display: block; width: 100%; max-width: 800px; height: auto; }\n"
    "svg text { fill: var(--ink); font-size: 12px; }\n"
    "svg .label { text-anchor: end; }\n"
    "svg rect { fill: var(--bar); }\n"
    "table { border-collapse: collapse; min-width: 34em; }\n"
    "th, td { padding: 0.2em 0.6em; border-bottom: 1px solid var(--rule); text-align: left; }\n"
    "th + th, td { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "tbody td:first-child { text-align: left; white-space: pre-wrap;\n"
    "  font-family: ui-monospace, monospace; }\n"
    "tfoot th, tfoot td { font-weight: bold; background: var(--foot); }\n"
    "@media print {\n"
    "  :root { --ink: #000000; --paper: #ffffff; --rule: #999999; --bar: #555555;\n"
    "    --foot: #eeeeee; }\n"
    "  body { margin: 0; max-width: none; font-size: 10pt; }\n"
    "  svg rect, tfoot th, tfoot td { print-color-adjust: exact; }\n"
    "  h2 { break-after: avoid; }\n"
    "  thead { display: table-header-group; }\n"
    "}\n"
    "</style>\n";

const char* kind_of(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "combined summary";
    case SummaryType::ByYear:
      return "summary by year";
    case SummaryType::ByMonth:
      return "summary by month";
  }
  return "";  // not reached: every type returns above
}

Decoding name_decoding(const char* name) {
  return is_utf8(name, std::strlen(name)) ? Decoding::utf8 : Decoding::cp437;
}

// "TELVANE.FON: summary by month, 12/30/87 to 01/04/88"
void write_title_text(Report& report, const Summary& summary) {
  write_html_text(report, summary.log_name, name_decoding(summary.log_name));
  report_chars(report, ": ");
  report_chars(report, kind_of(summary.type));
  if (summary.section_count == 0) return;
  report_chars(report, ", ");
  write_html_text(report, summary.span.first_date, Decoding::cp437);
  report_chars(report, " to ");
  write_html_text(report, summary.span.last_date, Decoding::cp437);
}

void write_heading(Report& report, const Summary& summary) {
  report_chars(report, "<title>");
  write_title_text(report, summary);
  report_chars(report, "</title>\n</head>\n<body>\n<header>\n<h1>");
  write_title_text(report, summary);
  report_chars(report, "</h1>\n<p>");
  if (summary.section_count == 0) {
    report_chars(report, "no call entries</p>\n</header>\n");
    return;
  }
  write_totals(report, totals_of(summary.runs, summary.run_count),
               {" calls, ", " on line, ", " not logged</p>\n</header>\n"});
}

// --- The chart: a bar per section, or per name with the most time on line

constexpr int CHART_MOST_NAMES = 20;
constexpr int BAR_STEP = 20;  // a bar's place, and its height
constexpr int BAR_HEIGHT = 14;
constexpr int LABEL_END = 360;
constexpr int BAR_START = 370;
constexpr int BAR_ROOM = 330;  // the longest bar
constexpr int CHART_WIDTH = 800;

struct Bar {
  const char* label;  // the log's bytes, as they stand
  std::size_t label_size;
  std::int64_t seconds;
};

// Puts a tenth of a unit as SVG takes a length: "12.3".
char* put_tenths(char* at, std::int64_t tenths) {
  at = put_number(at, tenths / 10, 0);
  *at++ = '.';
  *at++ = static_cast<char>('0' + tenths % 10);
  return at;
}

// The bar's length in tenths, against the longest; none when negative.
std::int64_t bar_tenths(std::int64_t seconds, std::int64_t longest) {
  if (seconds <= 0 || longest <= 0) return 0;
  return std::llround(10.0 * BAR_ROOM * static_cast<double>(seconds) /
                      static_cast<double>(longest));
}

void write_bar(Report& report, const Bar& bar, int place, std::int64_t longest) {
  const int y = place * BAR_STEP;
  std::int64_t tenths = bar_tenths(bar.seconds, longest);
  char* at = report_room(report, HTML_ROW_ROOM + 3 * NUMBER_ROOM + 128);
  at = put_chars(at, "<text class=\"label\" x=\"");
  at = put_number(at, LABEL_END, 0);
  at = put_chars(at, "\" y=\"");
  at = put_number(at, y + BAR_HEIGHT - 3, 0);
  at = put_chars(at, "\">");
  at = put_html_text(at, bar.label, bar.label_size, Decoding::cp437);
  at = put_chars(at, "</text>");
  if (tenths > 0) {
    at = put_chars(at, "<rect x=\"");
    at = put_number(at, BAR_START, 0);
    at = put_chars(at, "\" y=\"");
    at = put_number(at, y, 0);
    at = put_chars(at, "\" width=\"");
    at = put_tenths(at, tenths);
    at = put_chars(at, "\" height=\"");
    at = put_number(at, BAR_HEIGHT, 0);
    at = put_chars(at, "\"/>");
  }
  at = put_chars(at, "<text x=\"");
  at = put_tenths(at, 10 * BAR_START + tenths + 60);
  at = put_chars(at, "\" y=\"");
  at = put_number(at, y + BAR_HEIGHT - 3, 0);
  at = put_chars(at, "\">");
  at = put_duration(at, bar.seconds, 0);
  report_end(report, put_chars(at, "</text>\n"));
}

void open_chart(Report& report, std::size_t bars, const char* title, const char* description) {
  // The title and the description, its first children, name and
  // describe the picture to a screen reader.
  report_chars(report,
               "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
               "viewBox=\"0 0 ");
  write_number(report, CHART_WIDTH);
  report_chars(report, " ");
  write_number(report, static_cast<std::int64_t>(bars) * BAR_STEP);
  report_chars(report, "\">\n<title>");
  report_chars(report, title);
  report_chars(report, "</title>\n<desc>");
  report_chars(report, description);
  report_chars(report, "</desc>\n");
}

void close_chart(Report& report) { report_chars(report, "</svg>\n</figure>\n"); }

const char* section_chart_title(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "Hours on line";
    case SummaryType::ByYear:
      return "Hours on line by year";
    case SummaryType::ByMonth:
      return "Hours on line by month";
  }
  return "";  // not reached: every type returns above
}

// By year or month: the time on line of each section, in section order.
void write_section_chart(Report& report, const Summary& summary) {
  std::int64_t longest = 0;
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    longest = std::max(longest, section_totals(summary, summary.sections[s]).seconds);
  }
  open_chart(report, summary.section_count, section_chart_title(summary.type),
             "A bar for the total time on line of each section below, in their order, with "
             "its figure; the tables below hold every figure.");
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    PeriodText period = period_text(summary, summary.runs[section.first_run].first);
    Bar bar{period.text, std::strlen(period.text), section_totals(summary, section).seconds};
    write_bar(report, bar, static_cast<int>(s), longest);
  }
  close_chart(report);
}

const char OTHERS[] = "all other names";

// The runs with the most time on line, largest first and, of equal ones,
// the earlier first: a run goes behind those at least as long as it.
struct Leaders {
  std::size_t runs[CHART_MOST_NAMES];
  int count;
};

void rank_run(Leaders& leaders, const Summary& summary, std::size_t run) {
  const std::int64_t seconds = summary.runs[run].seconds;
  int place = leaders.count;
  while (place > 0 && summary.runs[leaders.runs[place - 1]].seconds < seconds) --place;
  if (place == CHART_MOST_NAMES) return;
  int last = leaders.count < CHART_MOST_NAMES ? leaders.count++ : CHART_MOST_NAMES - 1;
  for (int i = last; i > place; --i) leaders.runs[i] = leaders.runs[i - 1];
  leaders.runs[place] = run;
}

// Combined: the names with the most time on line, and the rest as one bar.
void write_leaders_chart(Report& report, const Summary& summary) {
  Leaders leaders{{}, 0};
  for (std::size_t r = 0; r < summary.run_count; ++r) rank_run(leaders, summary, r);
  Bar bars[CHART_MOST_NAMES + 1];
  std::int64_t shown = 0;
  std::int64_t longest = 0;
  for (int b = 0; b < leaders.count; ++b) {
    const ReportRun& run = summary.runs[leaders.runs[b]];
    bars[b] = {run.first.text, shown_name_size(run.first), run.seconds};
    shown += run.seconds;
    longest = std::max(longest, run.seconds);
  }
  std::size_t count = static_cast<std::size_t>(leaders.count);
  if (summary.run_count > count) {
    std::int64_t rest = totals_of(summary.runs, summary.run_count).seconds - shown;
    bars[count++] = {OTHERS, sizeof OTHERS - 1, rest};
    longest = std::max(longest, rest);
  }
  open_chart(report, count, "Hours on line of the names with the most",
             summary.run_count > static_cast<std::size_t>(leaders.count)
                 ? "A bar for the total time on line of each of the 20 names with the most, "
                   "largest first, and one for all other names, with its figure; the table "
                   "below holds every figure."
                 : "A bar for the total time on line of each name, largest first, with its "
                   "figure; the table below holds every figure.");
  for (std::size_t b = 0; b < count; ++b) write_bar(report, bars[b], static_cast<int>(b), longest);
  close_chart(report);
}

void write_chart(Report& report, const Summary& summary) {
  switch (summary.type) {
    case SummaryType::Combined:
      write_leaders_chart(report, summary);
      break;
    case SummaryType::ByYear:
    case SummaryType::ByMonth:
      write_section_chart(report, summary);
      break;
  }
}

// --- The tables

const char TABLE_HEAD[] =
    "<table>\n<thead><tr><th scope=\"col\">Name and number</th><th scope=\"col\">Calls</th>"
    "<th scope=\"col\">Total</th><th scope=\"col\">Not logged</th></tr></thead>\n<tbody>\n";

void write_row(Report& report, const ReportRun& run) {
  char* at = report_room(report, HTML_ROW_ROOM);
  at = put_chars(at, "<tr><td>");
  at = put_html_text(at, run.first.text, shown_name_size(run.first), Decoding::cp437);
  at = put_chars(at, "</td><td>");
  at = put_number(at, run.calls, 0);
  at = put_chars(at, "</td><td>");
  at = put_duration(at, run.seconds, 0);
  at = put_chars(at, "</td><td>");
  at = put_number(at, run.not_logged, 0);
  report_end(report, put_chars(at, "</td></tr>\n"));
}

void write_section_table(Report& report, const Summary& summary, const ReportSection& section) {
  const ReportRun* runs = summary.runs + section.first_run;
  PeriodText period = period_text(summary, runs[0].first);
  report_chars(report, "<section>\n<h2>");
  write_html_text(report, period.text, Decoding::cp437);
  report_chars(report, "</h2>\n");
  report_chars(report, TABLE_HEAD);
  for (std::size_t r = 0; r < section.run_count; ++r) write_row(report, runs[r]);
  report_chars(report, "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th><td>");
  write_totals(report, section_totals(summary, section),
               {"</td><td>", "</td><td>", "</td></tr></tfoot>\n</table>\n</section>\n"});
}

}  // namespace

void write_html_report(Report& report, const Summary& summary) {
  report_chars(report, PAGE_HEAD);
  write_heading(report, summary);
  if (summary.section_count > 0) {
    report_chars(report, "<main>\n");
    write_chart(report, summary);
    for (std::size_t s = 0; s < summary.section_count; ++s) {
      write_section_table(report, summary, summary.sections[s]);
    }
    report_chars(report, "</main>\n");
  }
  report_chars(report, "</body>\n</html>\n");
}

}  // namespace callsum
