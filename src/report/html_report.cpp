#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "calllog/entry_layout.h"
#include "calllog/name_match.h"
#include "calllog/text_words.h"
#include "report/cp437.h"
#include "report/plain_words.h"
#include "report/shown_text.h"

namespace callsum {

namespace {

// How a text's bytes are read: the log's text is in the DOS code page;
// the log's name, as given, is UTF-8 where it is well-formed.
enum class Decoding { cp437, utf8 };

// The most a character of text takes on the page: "&quot;".
constexpr std::size_t HTML_CHARACTER_ROOM = 6;

// A byte of the name part yields at most one character, hence six bytes of room for each. A row's
// fixed markup comes to 46 bytes, within the 64.
constexpr std::size_t HTML_ROW_ROOM =
    HTML_CHARACTER_ROOM * PIECE_BUFFER_SIZE + 2 * NUMBER_ROOM + DURATION_ROOM + 64;

// Utf8 may be chosen only for bytes that is_utf8 has accepted: a malformed lead byte would give
// size 0, and the loops that step by this size would stand still.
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
  // Stays null only on the default path, which returns by itself, so put_chars gets a real string.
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
      // Line ends are replaced too, as they lie below 0x20. The last range covers DEL and the C1
      // codes; the code page's upper half holds none of these, so from log text only bytes below
      // 0x20 and 0x7F come here.
      if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) character = 0xFFFD;
      return put_utf8(at, character);
  }
  return put_chars(at, reference);
}

// Whether eight bytes show on the page as they stand. With its lowest
// bit cleared, '\'' reads as '&' and no other byte does; with the next
// one, '>' as '<'.
bool is_plain_html(std::uint64_t word) {
  const std::uint64_t ampersand_or_apostrophe = byte_marks(word & ~EVERY_BYTE, '&');
  const std::uint64_t angle_bracket = byte_marks(word & ~(EVERY_BYTE * 2), '<');
  return (control_or_upper_marks(word) | ampersand_or_apostrophe | angle_bracket |
          byte_marks(word, '"')) == 0;
}

char* put_html_text(char* at, const char* bytes, std::size_t size, Decoding decoding) {
  return put_plain_words(
      at, bytes, size, [](std::uint64_t word) { return is_plain_html(word); },
      [decoding](char* to, const char* from) {
        const Utf8Character next = next_character(from, decoding);
        return PutCharacter{put_html_character(to, next.character), next.size};
      });
}

// Writes text of any length, a character at a time.
void write_html_text(Report& report, const char* text, Decoding decoding) {
  // Room is taken anew for each character, so a long log name needs no large reservation. The text
  // must end in a zero byte.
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

// The texts of `after` go out unescaped, which lets the same function serve the heading's sentence
// and a table's footer cells. Pass fixed markup here, not text from the log.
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
    "figcaption { font-weight: bold; margin: 0 0 0.5em; }\n"
    "svg text { fill: var(--ink); font-size: 12px; }\n"
    "svg rect { fill: var(--bar); }\n"
    ".bars { display: block; width: 100%; max-width: 800px; height: auto; }\n"
    ".bars .label { text-anchor: end; }\n"
    ".chart { display: flex; }\n"
    ".hours { flex: none; }\n"
    ".hours text { text-anchor: end; font-size: 11px; }\n"
    ".plot { flex: 0 1 auto; min-width: 0; overflow-x: auto; }\n"
    ".columns { display: block; max-width: 100%; }\n"
    ".columns line { stroke: var(--rule); }\n"
    ".columns line.base { stroke: var(--ink); }\n"
    ".columns line.year { stroke: var(--ink); stroke-opacity: 0.4; }\n"
    ".columns text { font-size: 11px; }\n"
    ".columns .figure { text-anchor: middle; }\n"
    ".columns .heading { writing-mode: vertical-rl; }\n"
    "@media screen { .wide .columns { max-width: none; } }\n"
    ".note, .others { margin: 0.5em 0 0; }\n"
    "table { border-collapse: collapse; min-width: 34em; }\n"
    "th, td { padding: 0.2em 0.6em; border-bottom: 1px solid var(--rule); text-align: left; }\n"
    "th + th, td { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "tbody td:first-child { text-align: left; white-space: pre-wrap;\n"
    "  font-family: ui-monospace, monospace; }\n"
    "tfoot th, tfoot td { font-weight: bold; background: var(--foot); }\n"
    "footer { margin: 1.5em 0 0; font-weight: bold; }\n"
    "@media print {\n"
    "  :root { --ink: #000000; --paper: #ffffff; --rule: #999999; --bar: #555555;\n"
    "    --foot: #eeeeee; }\n"
    "  body { margin: 0; max-width: none; font-size: 10pt; }\n"
    "  svg rect, tfoot th, tfoot td { print-color-adjust: exact; }\n"
    "  h2, figcaption { break-after: avoid; }\n"
    "  .chart { break-inside: avoid; }\n"
    "  .plot { overflow: visible; }\n"
    "  .note, header .totals { display: none; }\n"
    "  thead { display: table-header-group; }\n"
    "  tfoot { display: table-row-group; }\n"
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
    case SummaryType::ByDay:
      return "summary by day";
    case SummaryType::ByWeek:
      return "summary by week";
    case SummaryType::ByQuarter:
      return "summary by quarter";
  }
  return "";  // not reached: every type returns above
}

// The name is judged as a whole: one malformed sequence makes all of it read as the code page. The
// bytes 82 74 82 are no UTF-8 and so show as "été"; a plain ASCII name comes out the same either
// way.
Decoding name_decoding(const char* name) {
  return is_utf8(name, std::strlen(name)) ? Decoding::utf8 : Decoding::cp437;
}

// "TELVANE.FON: summary by month, from 1987-12-30 to 1988-01-04": the
// earliest and latest real dates, or where none is real the dates of the
// first and last entries in file order.
void write_title_text(Report& report, const Summary& summary) {
  write_html_text(report, summary.log_name, name_decoding(summary.log_name));
  report_chars(report, ": ");
  report_chars(report, kind_of(summary.type));
  if (summary.section_count == 0) return;
  report_chars(report, ", from ");
  if (has_real_dates(summary.span)) {
    report_chars(report, iso_date(summary.span.earliest).text);
    report_chars(report, " to ");
    report_chars(report, iso_date(summary.span.latest).text);
    return;
  }
  write_html_text(report, summary.span.first_date, Decoding::cp437);
  report_chars(report, " to ");
  write_html_text(report, summary.span.last_date, Decoding::cp437);
}

// "Chosen by --from 1990-01 --first-year 1980", when any of them was
// given.
void write_selection(Report& report, const Summary& summary) {
  const GivenSelection& given = summary.given;
  if (given.from == nullptr && given.to == nullptr && given.match == nullptr &&
      summary.first_year == NO_FIRST_YEAR) {
    return;
  }
  const std::pair<const char*, const char*> dates[] = {{" --from ", given.from},
                                                       {" --to ", given.to}};
  report_chars(report, "<p>Chosen by");
  for (const auto& [option, value] : dates) {
    if (value == nullptr) continue;
    report_chars(report, option);
    write_html_text(report, value, Decoding::cp437);
  }
  if (summary.first_year != NO_FIRST_YEAR) {
    report_chars(report, " --first-year ");
    write_number(report, summary.first_year);
  }
  for (int t = 0; given.match != nullptr && t < given.match->count; ++t) {
    const char* text = given.match->texts[t].text;
    report_chars(report, " --match ");
    write_html_text(report, text, name_decoding(text));
  }
  report_chars(report, "</p>\n");
}

void write_heading(Report& report, const Summary& summary) {
  report_chars(report, "<title>");
  write_title_text(report, summary);
  report_chars(report, "</title>\n</head>\n<body>\n<header>\n<h1>");
  write_title_text(report, summary);
  report_chars(report, "</h1>\n");
  write_selection(report, summary);
  if (summary.section_count == 0) {
    report_chars(report, "<p>no call entries</p>\n");
  } else {
    // Printed, the grand total stands once, after the last table.
    report_chars(report, "<p class=\"totals\">");
    write_totals(report, totals_of(summary.runs, summary.run_count),
                 {" calls, ", " on line, ", " not logged</p>\n"});
  }
  if (summary.unplaced > 0) {
    report_chars(report, "<p>");
    report_chars(report, unplaced_text(summary.unplaced).text);
    report_chars(report, "</p>\n");
  }
  report_chars(report, "</header>\n");
}

// After the last of several tables, the grand total; a single table's
// foot holds it.
void write_grand_total(Report& report, const Summary& summary) {
  if (summary.section_count < 2) return;
  report_chars(report, "<footer>\n<p>Grand total: ");
  write_totals(report, totals_of(summary.runs, summary.run_count),
               {" calls, ", " on line, ", " not logged</p>\n</footer>\n"});
}

// --- Figures of the charts: hours with one decimal

// Tenths of an hour, half a tenth rounded away from zero.
std::int64_t hour_tenths(std::int64_t seconds) {
  std::int64_t tenths = seconds / 360;
  const std::int64_t rest = seconds % 360;
  if (rest >= 180) ++tenths;
  if (rest <= -180) --tenths;
  return tenths;
}

// The most put_grouped and put_hours write.
constexpr std::size_t GROUPED_ROOM = NUMBER_ROOM + 7;
constexpr std::size_t HOURS_ROOM = GROUPED_ROOM + 2;

// Puts a count with a comma before each three digits from the right:
// "87,762", "-1,000".
char* put_grouped(char* at, std::int64_t value) {
  char digits[NUMBER_ROOM];
  const char* end = put_number(digits, value, 0);
  const char* first = digits;
  if (*first == '-') *at++ = *first++;
  for (const char* digit = first; digit < end; ++digit) {
    if (digit > first && (end - digit) % 3 == 0) *at++ = ',';
    *at++ = *digit;
  }
  return at;
}

// Puts tenths of an hour: "87,762.5", "-0.5".
char* put_hours(char* at, std::int64_t tenths) {
  if (tenths < 0) {
    *at++ = '-';
    tenths = -tenths;  // no overflow: tenths come from seconds / 360
  }
  at = put_grouped(at, tenths / 10);
  *at++ = '.';
  *at++ = static_cast<char>('0' + tenths % 10);
  return at;
}

// Puts a count of a unit's `places`-th decimal parts as SVG takes a
// length: 123 as "12.3" or "0.123". Not negative.
char* put_decimal(char* at, std::int64_t count, int places) {
  std::int64_t unit = 1;
  for (int i = 0; i < places; ++i) unit *= 10;
  at = put_number(at, count / unit, 0);
  *at++ = '.';
  for (std::int64_t digit = unit / 10; digit > 0; digit /= 10) {
    *at++ = static_cast<char>('0' + count / digit % 10);
  }
  return at;
}

char* put_tenths(char* at, std::int64_t tenths) { return put_decimal(at, tenths, 1); }

// Puts thousandths of a per cent: "12.345%".
char* put_per_cent(char* at, std::int64_t thousandths) {
  at = put_decimal(at, thousandths, 3);
  *at++ = '%';
  return at;
}

// The length of `part` against `whole` times `unit` as `room` is to the
// whole, in tenths; none when either is not above 0.
std::int64_t scaled_tenths(std::int64_t part, std::int64_t whole, int unit, int room) {
  if (part <= 0 || whole <= 0) return 0;
  return std::llround(10.0 * room * static_cast<double>(part) /
                      (static_cast<double>(whole) * unit));
}

// The caption above a chart and the title of its picture.
void open_figure(Report& report, const char* caption) {
  report_chars(report, "<figure>\n<figcaption>");
  report_chars(report, caption);
  report_chars(report, "</figcaption>\n");
}

// The title and the description, a picture's first children, name and
// describe it to a screen reader.
void write_picture_text(Report& report, const char* title, const char* description) {
  report_chars(report, "<title>");
  report_chars(report, title);
  report_chars(report, "</title>\n<desc>");
  report_chars(report, description);
  report_chars(report, "</desc>\n");
}

// --- Combined: a bar for each of the names with the most time on line

constexpr int CHART_MOST_NAMES = 20;
constexpr int BAR_STEP = 20;  // a bar's place, and its height
constexpr int BAR_HEIGHT = 14;
// Labels end at 360 and bars begin at 370, a gap of 10. The longest bar ends at 370 + 330 = 700,
// which leaves 100 of the width for the figure after it.
constexpr int LABEL_END = 360;
constexpr int BAR_START = 370;
constexpr int BAR_ROOM = 330;  // the longest bar
constexpr int CHART_WIDTH = 800;

// The label is not owned: it points into the log's text, a PeriodText or OTHERS, which must
// outlive the call to write_bar. It is escaped there, not here.
struct Bar {
  const char* label;  // the log's bytes, as they stand
  std::size_t label_size;
  std::int64_t seconds;
};

void write_bar(Report& report, const Bar& bar, int place, std::int64_t longest) {
  const int y = place * BAR_STEP;
  std::int64_t tenths = scaled_tenths(bar.seconds, longest, 1, BAR_ROOM);
  char* at = report_room(report, HTML_ROW_ROOM + 3 * NUMBER_ROOM + HOURS_ROOM + 128);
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
  at = put_hours(at, hour_tenths(bar.seconds));
  report_end(report, put_chars(at, "</text>\n"));
}

// The runs with the most time on line, largest first and, of equal ones,
// the earlier first: a run goes behind those at least as long as it.
struct Leaders {
  // Indexes into the summary's runs; the first `count` are in use.
  std::size_t runs[CHART_MOST_NAMES];
  int count;
};

// One step of an insertion sort that keeps the best 20. With 100 and 50 held, a run of 70 moves to
// place 1 and 50 shifts to place 2.
void rank_run(Leaders& leaders, const Summary& summary, std::size_t run) {
  const std::int64_t seconds = summary.runs[run].seconds;
  int place = leaders.count;
  while (place > 0 && summary.runs[leaders.runs[place - 1]].seconds < seconds) --place;
  // The list is full and the run is no longer than its last, so it is dropped.
  if (place == CHART_MOST_NAMES) return;
  // While there is room the list grows by one; once full, the last slot is reused and the shortest
  // leader falls out.
  int last = leaders.count < CHART_MOST_NAMES ? leaders.count++ : CHART_MOST_NAMES - 1;
  for (int i = last; i > place; --i) leaders.runs[i] = leaders.runs[i - 1];
  leaders.runs[place] = run;
}

// "and 280 other names: 87,762.5 hours"
void write_others(Report& report, std::size_t names, std::int64_t seconds) {
  char* at = report_room(report, NUMBER_ROOM + HOURS_ROOM + 64);
  at = put_chars(at, "<p class=\"others\">and ");
  at = put_grouped(at, static_cast<std::int64_t>(names));
  at = put_chars(at, names == 1 ? " other name: " : " other names: ");
  at = put_hours(at, hour_tenths(seconds));
  report_end(report, put_chars(at, " hours</p>\n"));
}

// The chart's caption, title and description. The bars are every name,
// or the 20 with the most; where --top left names out of the table, the
// names it writes, or the 20 of them with the most.
struct LeaderWords {
  char caption[96];
  char title[96];
  char description[256];
};

LeaderWords leader_words(std::size_t bars, std::size_t written, std::size_t names) {
  LeaderWords words{};
  const bool cut = written < names;
  char subject[64] = "the name";
  if (bars > 1) {
    std::snprintf(subject, sizeof subject, "the %d names%s%s", static_cast<int>(bars),
                  !cut || bars < written ? " with the most" : "", cut ? " in the table" : "");
  } else if (cut) {
    std::snprintf(subject, sizeof subject, "the name in the table");
  }
  std::snprintf(words.caption, sizeof words.caption, "Hours on line %s%s",
                bars < names ? "of " : "by name", bars < names ? subject : "");
  std::snprintf(words.title, sizeof words.title, "Hours on line of %s",
                cut ? subject : "the names with the most");
  if (bars == names) {
    std::snprintf(words.description, sizeof words.description,
                  "A bar for the hours on line of each name, largest first, with its figure; "
                  "the table below holds every figure.");
  } else {
    std::snprintf(words.description, sizeof words.description,
                  "A bar for the hours on line of %s%s%s, with its figure; the line below adds "
                  "up the other names, and the table below holds every figure.",
                  bars > 1 ? "each of " : "", subject, bars > 1 ? ", largest first" : "");
  }
  return words;
}

// Of the names the table writes, those with the most time on line as
// bars scaled among themselves; every other name of the section, written
// or not, adds up to a line below them.
void write_leaders_chart(Report& report, const Summary& summary) {
  Leaders leaders{{}, 0};
  const std::size_t written = shown_run_count(summary, summary.sections[0]);
  for (std::size_t r = 0; r < written; ++r) rank_run(leaders, summary, r);
  Bar bars[CHART_MOST_NAMES];
  std::int64_t shown = 0;
  std::int64_t longest = 0;
  for (int b = 0; b < leaders.count; ++b) {
    const ReportRun& run = summary.runs[leaders.runs[b]];
    bars[b] = {run.first.text, shown_name_size(run.first), run.seconds};
    shown += run.seconds;
    longest = std::max(longest, run.seconds);
  }
  const std::size_t others = summary.run_count - static_cast<std::size_t>(leaders.count);
  const LeaderWords words =
      leader_words(static_cast<std::size_t>(leaders.count), written, summary.run_count);
  open_figure(report, words.caption);
  report_chars(report,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"bars\" role=\"img\" "
               "viewBox=\"0 0 ");
  write_number(report, CHART_WIDTH);
  report_chars(report, " ");
  write_number(report, leaders.count * BAR_STEP);
  report_chars(report, "\">\n");
  write_picture_text(report, words.title, words.description);
  for (int b = 0; b < leaders.count; ++b) write_bar(report, bars[b], b, longest);
  report_chars(report, "</svg>\n");
  if (others > 0) {
    write_others(report, others, totals_of(summary.runs, summary.run_count).seconds - shown);
  }
  report_chars(report, "</figure>\n");
}

// --- By period: a column per section along a time axis

// Where a section stands on the time axis: among the dated sections,
// which come in time order and are marked by year, or after them when
// its period is no date.
struct AxisPlace {
  bool dated;
  YearText year;  // the axis' mark, when dated
};

bool two_digits(const char* chars) { return digits_value(chars, 2) >= 0; }

// A day, week or quarter is marked by the year its ISO 8601 name begins
// with: the week's own year.
AxisPlace calendar_axis_place(const Summary& summary, CallEntry first) {
  const IsoPeriod period = iso_period({summary.type, summary.first_year}, first);
  AxisPlace place{period.text[0] != '\0', {}};
  std::copy_n(period.text, 4, place.year.text);
  return place;
}

AxisPlace axis_place(const Summary& summary, CallEntry first) {
  const bool year_dated = two_digits(year_of(first.text, first.date_index));
  switch (summary.type) {
    case SummaryType::Combined:
      return {false, {}};
    case SummaryType::ByYear:
      return {year_dated, year_text(first, summary.first_year)};
    case SummaryType::ByMonth: {
      const int month = digits_value(month_of(first.text, first.date_index), 2);
      return {year_dated && month >= 1 && month <= 12, year_text(first, summary.first_year)};
    }
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      return calendar_axis_place(summary, first);
  }
  return {false, {}};  // not reached: every type returns above
}

const char* period_chart_caption(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
      return "";  // charted by name
    case SummaryType::ByYear:
      return "Hours on line by year";
    case SummaryType::ByMonth:
      return "Hours on line by month";
    case SummaryType::ByDay:
      return "Hours on line by day";
    case SummaryType::ByWeek:
      return "Hours on line by week";
    case SummaryType::ByQuarter:
      return "Hours on line by quarter";
  }
  return "";  // not reached: every type returns above
}

constexpr int PLOT_WIDTH = 800;     // the widest chart that fits the page
constexpr int NARROWEST_STEP = 3;   // a column's place at least: wider charts scroll
constexpr int WIDEST_STEP = 60;     // and at most
constexpr int FIGURE_STEP = 48;     // columns at least this far apart carry their figure
constexpr int YEAR_MARK_ROOM = 36;  // from one year shown to the next
constexpr int HEADING_ROOM = 16;    // from one undated heading shown to the next
constexpr int PLOT_TOP = 18;        // room for a figure above the highest column
constexpr int PLOT_HEIGHT = 200;
constexpr int YEAR_ROOM = 22;       // the years under the plot
constexpr int HEADINGS_ROOM = 110;  // the headings of undated sections, written downwards
constexpr int HOURS_WIDTH = 56;     // the hours axis, left of the plot
constexpr int GRID_LINES_MOST = 5;
constexpr std::int64_t PER_CENT = 100000;  // thousandths of a per cent of the plot's width

// The columns' places and the vertical scale. A dated section stands in
// one place, in section order; then come a gap and the undated sections,
// each in `undated_span` places. The plot is as wide as its places at
// most WIDEST_STEP apart allow, up to PLOT_WIDTH; past that they stand
// NARROWEST_STEP apart and the plot scrolls.
struct ColumnLayout {
  std::size_t dated;
  std::size_t gap;
  std::size_t undated_span;
  std::size_t places;
  std::int64_t width;       // on screen, in pixels
  std::int64_t top_tenths;  // of an hour, the highest grid line
  std::int64_t grid_tenths;
  int height;
};

// Grid lines 1, 2 or 5 times a power of ten tenths of an hour apart, at
// most GRID_LINES_MOST above 0 and the highest at or above the highest
// column: its tenths rounded up, not as its figure is.
void choose_grid(ColumnLayout& layout, std::int64_t most_seconds) {
  const std::int64_t most =
      std::max<std::int64_t>(most_seconds / 360 + (most_seconds % 360 > 0 ? 1 : 0), 1);
  const std::int64_t factors[] = {1, 2, 5};
  for (std::int64_t power = 1;; power *= 10) {
    for (std::int64_t factor : factors) {
      const std::int64_t step = factor * power;
      const std::int64_t lines = (most + step - 1) / step;
      if (lines <= GRID_LINES_MOST) {
        layout.grid_tenths = step;
        layout.top_tenths = lines * step;
        return;
      }
    }
  }
}

// Enough places for each undated heading to clear the next at PLOT_WIDTH
// when `before` places come first, while the undated columns then take
// at most half the plot; else one each. A narrower plot has its places
// WIDEST_STEP apart, which is room enough.
std::size_t undated_span(std::size_t before, std::size_t undated) {
  const std::size_t room = static_cast<std::size_t>(HEADING_ROOM) * undated;
  if (2 * room > static_cast<std::size_t>(PLOT_WIDTH)) return 1;
  const std::size_t left = static_cast<std::size_t>(PLOT_WIDTH) - room;
  return std::max<std::size_t>(1,
                               (static_cast<std::size_t>(HEADING_ROOM) * before + left - 1) / left);
}

ColumnLayout column_layout(const Summary& summary) {
  ColumnLayout layout{};
  std::int64_t most_seconds = 0;
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    if (axis_place(summary, summary.runs[section.first_run].first).dated) ++layout.dated;
    most_seconds = std::max(most_seconds, section_totals(summary, section).seconds);
  }
  const std::size_t undated = summary.section_count - layout.dated;
  if (layout.dated > 0 && undated > 0) {
    layout.gap = std::max<std::size_t>(2, summary.section_count / 32);
  }
  layout.undated_span = undated_span(layout.dated + layout.gap, undated);
  layout.places = layout.dated + layout.gap + undated * layout.undated_span;
  const auto places = static_cast<std::int64_t>(layout.places);
  layout.width =
      std::clamp<std::int64_t>(PLOT_WIDTH, places * NARROWEST_STEP, places * WIDEST_STEP);
  layout.height = PLOT_TOP + PLOT_HEIGHT + YEAR_ROOM + (undated > 0 ? HEADINGS_ROOM : 0);
  choose_grid(layout, most_seconds);
  return layout;
}

bool scrolls(const ColumnLayout& layout) { return layout.width > PLOT_WIDTH; }

// Where a tenth of a place stands across the plot, in thousandths of a
// per cent.
std::int64_t across(const ColumnLayout& layout, std::size_t tenth_places) {
  return static_cast<std::int64_t>(tenth_places) * PER_CENT /
         (10 * static_cast<std::int64_t>(layout.places));
}

// Whether a label `room` pixels wide at `place` clears the one at
// `shown_place`, at the narrower of the screen's width and the page's.
bool clears(const ColumnLayout& layout, std::size_t place, std::size_t shown_place, int room) {
  const std::int64_t reference = std::min<std::int64_t>(layout.width, PLOT_WIDTH);
  return static_cast<std::int64_t>(place - shown_place) * reference >=
         static_cast<std::int64_t>(room) * static_cast<std::int64_t>(layout.places);
}

// The labels shown along the axis: one is left out where it would not
// clear the last one shown.
struct ShownLabels {
  std::size_t last_place;
  bool any;
};

bool show_label(ShownLabels& shown, const ColumnLayout& layout, std::size_t place, int room) {
  if (shown.any && !clears(layout, place, shown.last_place, room)) return false;
  shown = {place, true};
  return true;
}

// How high `seconds` reach in the plot, in tenths of a pixel; none below 0.
std::int64_t height_tenths(const ColumnLayout& layout, std::int64_t seconds) {
  return scaled_tenths(seconds, layout.top_tenths, 360, PLOT_HEIGHT);
}

// Where a grid line of `line` tenths of an hour stands, in tenths of a
// pixel from the picture's top.
std::int64_t grid_level(const ColumnLayout& layout, std::int64_t line) {
  return 10 * (PLOT_TOP + PLOT_HEIGHT) - scaled_tenths(line, layout.top_tenths, 1, PLOT_HEIGHT);
}

// The grid's hours: whole ones, or with one decimal when the lines stand
// less than an hour apart.
char* put_grid_hours(char* at, const ColumnLayout& layout, std::int64_t line) {
  return layout.grid_tenths % 10 == 0 ? put_grouped(at, line / 10) : put_hours(at, line);
}

void write_hours_axis(Report& report, const ColumnLayout& layout) {
  report_chars(report,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"hours\" aria-hidden=\"true\" "
               "width=\"");
  write_number(report, HOURS_WIDTH);
  report_chars(report, "\" height=\"");
  write_number(report, layout.height);
  report_chars(report, "\">\n");
  for (std::int64_t line = 0; line <= layout.top_tenths; line += layout.grid_tenths) {
    char* at = report_room(report, HOURS_ROOM + 2 * NUMBER_ROOM + 32);
    at = put_chars(at, "<text x=\"");
    at = put_number(at, HOURS_WIDTH - 6, 0);
    at = put_chars(at, "\" y=\"");
    at = put_tenths(at, grid_level(layout, line) + 40);
    at = put_chars(at, "\">");
    at = put_grid_hours(at, layout, line);
    report_end(report, put_chars(at, "</text>\n"));
  }
  report_chars(report, "</svg>\n");
}

void write_grid(Report& report, const ColumnLayout& layout) {
  for (std::int64_t line = 0; line <= layout.top_tenths; line += layout.grid_tenths) {
    char* at = report_room(report, 2 * NUMBER_ROOM + 64);
    at = put_chars(at, line == 0 ? "<line class=\"base\"" : "<line class=\"grid\"");
    at = put_chars(at, " x1=\"0\" x2=\"100%\" y1=\"");
    const std::int64_t y = grid_level(layout, line);
    at = put_tenths(at, y);
    at = put_chars(at, "\" y2=\"");
    at = put_tenths(at, y);
    report_end(report, put_chars(at, "\"/>\n"));
  }
}

// Where a year begins: a mark down through the plot and, where it clears
// the last one shown, the year.
void write_year_mark(Report& report, const ColumnLayout& layout, ShownLabels& shown,
                     const YearText& year, std::size_t place) {
  const std::int64_t x = across(layout, 10 * place);
  char* at = report_room(report, HTML_CHARACTER_ROOM * sizeof year.text + 4 * NUMBER_ROOM + 160);
  at = put_chars(at, "<line class=\"year\" x1=\"");
  at = put_per_cent(at, x);
  at = put_chars(at, "\" x2=\"");
  at = put_per_cent(at, x);
  at = put_chars(at, "\" y1=\"");
  at = put_number(at, PLOT_TOP, 0);
  at = put_chars(at, "\" y2=\"");
  at = put_number(at, PLOT_TOP + PLOT_HEIGHT + YEAR_ROOM, 0);
  at = put_chars(at, "\"/>\n");
  if (show_label(shown, layout, place, YEAR_MARK_ROOM)) {
    at = put_chars(at, "<text class=\"year\" dx=\"3\" x=\"");
    at = put_per_cent(at, x);
    at = put_chars(at, "\" y=\"");
    at = put_number(at, PLOT_TOP + PLOT_HEIGHT + YEAR_ROOM - 6, 0);
    at = put_chars(at, "\">");
    at = put_html_text(at, year.text, std::strlen(year.text), Decoding::cp437);
    at = put_chars(at, "</text>\n");
  }
  report_end(report, at);
}

// A section's column in the middle of its places, four fifths of one
// place wide, its period and figure as its tooltip; the figure above it
// where there is room.
void write_column(Report& report, const ColumnLayout& layout, std::size_t place, std::size_t span,
                  const PeriodText& period, std::int64_t seconds) {
  const std::int64_t tenths = hour_tenths(seconds);
  const std::int64_t height = height_tenths(layout, seconds);
  const std::int64_t top = 10 * (PLOT_TOP + PLOT_HEIGHT) - height;
  char* at = report_room(
      report, HTML_CHARACTER_ROOM * sizeof period.text + 2 * HOURS_ROOM + 6 * NUMBER_ROOM + 160);
  if (seconds > 0) {
    at = put_chars(at, "<rect x=\"");
    at = put_per_cent(at, across(layout, 10 * place + 5 * span - 4));
    at = put_chars(at, "\" width=\"");
    at = put_per_cent(at, across(layout, 8));
    at = put_chars(at, "\" y=\"");
    at = put_tenths(at, top);
    at = put_chars(at, "\" height=\"");
    at = put_tenths(at, height);
    at = put_chars(at, "\"><title>");
    at = put_html_text(at, period.text, std::strlen(period.text), Decoding::cp437);
    at = put_chars(at, ": ");
    at = put_hours(at, tenths);
    at = put_chars(at, " hours</title></rect>\n");
  }
  if (layout.width >= FIGURE_STEP * static_cast<std::int64_t>(layout.places)) {
    at = put_chars(at, "<text class=\"figure\" x=\"");
    at = put_per_cent(at, across(layout, 10 * place + 5 * span));
    at = put_chars(at, "\" y=\"");
    at = put_tenths(at, top - 40);
    at = put_chars(at, "\">");
    at = put_hours(at, tenths);
    at = put_chars(at, "</text>\n");
  }
  report_end(report, at);
}

// An undated section's heading, written downwards below its column.
void write_heading_label(Report& report, const ColumnLayout& layout, std::size_t place,
                         const PeriodText& period) {
  char* at = report_room(report, HTML_CHARACTER_ROOM * sizeof period.text + 2 * NUMBER_ROOM + 64);
  at = put_chars(at, "<text class=\"heading\" x=\"");
  at = put_per_cent(at, across(layout, 10 * place + 5 * layout.undated_span));
  at = put_chars(at, "\" y=\"");
  at = put_number(at, PLOT_TOP + PLOT_HEIGHT + 6, 0);
  at = put_chars(at, "\">");
  at = put_html_text(at, period.text, std::strlen(period.text), Decoding::cp437);
  report_end(report, put_chars(at, "</text>\n"));
}

// The dated sections' columns in their places, marked by year; then the
// undated ones past the gap, labelled as their headings are.
void write_columns(Report& report, const Summary& summary, const ColumnLayout& layout) {
  ShownLabels years{};
  ShownLabels headings{};
  YearText last_year{};
  std::size_t dated_place = 0;
  std::size_t undated_place = layout.dated + layout.gap;
  for (std::size_t s = 0; s < summary.section_count; ++s) {
    const ReportSection& section = summary.sections[s];
    const CallEntry first = summary.runs[section.first_run].first;
    const AxisPlace axis = axis_place(summary, first);
    const PeriodText period = period_text(summary, first);
    const std::int64_t seconds = section_totals(summary, section).seconds;
    if (axis.dated) {
      if (dated_place == 0 || std::strcmp(axis.year.text, last_year.text) != 0) {
        write_year_mark(report, layout, years, axis.year, dated_place);
        last_year = axis.year;
      }
      write_column(report, layout, dated_place++, 1, period, seconds);
    } else {
      write_column(report, layout, undated_place, layout.undated_span, period, seconds);
      if (show_label(headings, layout, undated_place, HEADING_ROOM)) {
        write_heading_label(report, layout, undated_place, period);
      }
      undated_place += layout.undated_span;
    }
  }
}

const char SCROLL_NOTE[] =
    "<p class=\"note\">The chart is wider than the page: scroll it sideways to see every "
    "column.</p>\n";

// By period: the time on line of each section as a column, the hours
// axis beside the plot, the plot scrolling sideways past the page's
// width.
void write_period_chart(Report& report, const Summary& summary) {
  const ColumnLayout layout = column_layout(summary);
  open_figure(report, period_chart_caption(summary.type));
  report_chars(report, "<div class=\"chart\">\n");
  write_hours_axis(report, layout);
  report_chars(report, scrolls(layout) ? "<div class=\"plot wide\">\n" : "<div class=\"plot\">\n");
  report_chars(report,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"columns\" role=\"img\" "
               "width=\"");
  write_number(report, layout.width);
  report_chars(report, "\" height=\"");
  write_number(report, layout.height);
  report_chars(report, "\">\n");
  write_picture_text(report, period_chart_caption(summary.type),
                     "A column for the hours on line of each section below, in time order "
                     "along an axis marked by year; sections whose period is no date stand "
                     "after a gap, named as their headings are. The tables below hold every "
                     "figure.");
  write_grid(report, layout);
  write_columns(report, summary, layout);
  report_chars(report, "</svg>\n</div>\n</div>\n");
  if (scrolls(layout)) report_chars(report, SCROLL_NOTE);
  report_chars(report, "</figure>\n");
}

void write_chart(Report& report, const Summary& summary) {
  switch (summary.type) {
    case SummaryType::Combined:
      write_leaders_chart(report, summary);
      break;
    case SummaryType::ByYear:
    case SummaryType::ByMonth:
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      write_period_chart(report, summary);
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

// The runs a section leaves out, as one row: "1 other name", "2 other
// names".
void write_rest_row(Report& report, const ReportRun* runs, std::size_t count) {
  report_chars(report, "<tr><th scope=\"row\">");
  write_number(report, static_cast<std::int64_t>(count));
  report_chars(report, count == 1 ? " other name</th><td>" : " other names</th><td>");
  write_totals(report, totals_of(runs, count), {"</td><td>", "</td><td>", "</td></tr>\n"});
}

void write_section_table(Report& report, const Summary& summary, const ReportSection& section) {
  const ReportRun* runs = summary.runs + section.first_run;
  PeriodText period = period_text(summary, runs[0].first);
  report_chars(report, "<section>\n<h2>");
  write_html_text(report, period.text, Decoding::cp437);
  report_chars(report, "</h2>\n");
  report_chars(report, TABLE_HEAD);
  const std::size_t shown = shown_run_count(summary, section);
  for (std::size_t r = 0; r < shown; ++r) write_row(report, runs[r]);
  if (shown < section.run_count) write_rest_row(report, runs + shown, section.run_count - shown);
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
    write_grand_total(report, summary);
  }
  report_chars(report, "</body>\n</html>\n");
}

}  // namespace callsum
