// The HTML form of the report: text from the log or the command line
// can add no markup and shows as the DOS code page (or UTF-8) reads it,
// the chart's bars and columns, the grand total, and the page of a log
// without entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "calllog/name_match.h"
#include "report_fixture.h"
#include "summary_fixture.h"
#include "test_texts.h"

namespace callsum {
namespace {

// One name carries markup, an entity that is already written out, both kinds of quote, a tab, two
// control characters and code page bytes, so a single row shows how each is put.
TEST(HtmlReport, ANameShowsAsTextWhateverItHolds) {
  SummaryFixture fixture;
  // The arguments after the date are calls, seconds on line and calls not logged, as the expected
  // row 1, 0:00:01, 0 shows.
  fixture.run("<script>alert('&amp;\"x\"')</script>\t\x01\x7F\x82t\x82", "10/11/87", 1, 1, 0);
  const std::string page = fixture.written(ReportFormat::html);
  // The name's own &amp; must come out as &amp;amp;, or the browser would show a bare ampersand
  // instead of the five characters of the log. The tab becomes a space, 0x01 and 0x7F each become
  // U+FFFD, and 0x82 is an e with an acute accent in code page 437.
  const std::string shown =
      "&lt;script&gt;alert(&#39;&amp;amp;&quot;x&quot;&#39;)&lt;/script&gt; "
      "\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9t\xC3\xA9";
  EXPECT_EQ(count_of(page, "<tr><td>" + shown + "</td><td>1</td><td>0:00:01</td><td>0</td></tr>"),
            1u);
  // The chart writes the name a second time, as SVG text, so its escaping is checked apart from
  // the table's.
  EXPECT_EQ(count_of(page, ">" + shown + "</text>"), 1u) << "the chart's label";
  // This searches the whole page, so the page's own markup may hold no script element either.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find('\x01'), std::string::npos);
}

// Plain text is put several bytes at a time: a character of markup, and
// its neighbours that need nothing, stand at every place of names of
// lengths about a word's.
TEST(HtmlReport, AMarkupCharacterShowsAsTextWhereverItStandsInTheName) {
  // Bytes one above or below a special one are here because a test of eight bytes at once can let
  // a carry or borrow spill over and mark a neighbour. So '!' and '#' stand around the double
  // quote, '%' around the ampersand with the apostrophe, '=' between the angle brackets, and '~'
  // below 0x7F.
  const std::pair<char, const char*> cases[] = {
      {'\x01', "\xEF\xBF\xBD"},
      {'\t', " "},
      {'!', "!"},
      {'"', "&quot;"},
      {'#', "#"},
      {'%', "%"},
      {'&', "&amp;"},
      {'\'', "&#39;"},
      {'(', "("},
      {';', ";"},
      {'<', "&lt;"},
      {'=', "="},
      {'>', "&gt;"},
      {'?', "?"},
      {'~', "~"},
      {'\x7F', "\xEF\xBF\xBD"},
      {'\x82', "\xC3\xA9"},
  };
  // The lengths lie below, at and above one eight-byte word, at two whole words, and one byte
  // short of three, so both the word steps and the leftover bytes are taken.
  for (const std::size_t length : {2u, 7u, 8u, 9u, 16u, 23u}) {
    // The last byte stays 'n', so the byte under test has text after it. The six lengths give 59
    // places, and with 17 bytes that makes 1003 pages.
    for (std::size_t place = 0; place + 1 < length; ++place) {
      for (const auto& [byte, shown_byte] : cases) {
        std::string name(length, 'n');
        name[place] = byte;
        // Only the byte at this place is replaced in the expected text, so a neighbour that is
        // lost, doubled or escaped by mistake fails the comparison too.
        const std::string shown = name.substr(0, place) + shown_byte + name.substr(place + 1);
        SummaryFixture fixture;
        fixture.run(name, "10/11/87", 1, 1, 0);
        EXPECT_EQ(count_of(fixture.written(ReportFormat::html), "<tr><td>" + shown + "</td>"), 1u)
            << "length " << length << ", byte " << static_cast<int>(byte) << " at " << place;
      }
    }
  }
}

// The choice between UTF-8 and the code page is made for the name as a whole, and control
// characters are replaced under either reading.
TEST(HtmlReport, TheLogNameIsUtf8WhereItIsWellFormedElseTheCodePage) {
  // The first name is well-formed UTF-8 and passes through. In the second, 0x82 cannot begin a
  // UTF-8 character, so the name is read as code page 437. The third is plain ASCII, and its tab,
  // escape character and markup are still changed. In the last, C2 85 is well-formed but encodes
  // the control character U+0085, so the two bytes become one U+FFFD.
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC.fon", "caf\xC3\xA9 \xE2\x82\xAC.fon"},
      {"caf\x82.fon", "caf\xC3\xA9.fon"},
      {"a\tb\x1B<i>&.fon", "a b\xEF\xBF\xBD&lt;i&gt;&amp;.fon"},
      {"c1\xC2\x85.fon", "c1\xEF\xBF\xBD.fon"},
  };
  for (const auto& [name, shown] : cases) {
    SummaryFixture fixture;
    fixture.log_name = name;
    fixture.run("A", "10/11/87", 1, 1, 0);
    const std::string page = fixture.written(ReportFormat::html);
    // The last date is in no run added here: the fixture holds its span apart from its runs, so a
    // test that needs other dates must set them itself.
    const std::string title = shown + ": combined summary, from 1987-10-11 to 1988-02-29";
    EXPECT_EQ(count_of(page, "<title>" + title + "</title>"), 1u) << page;
    EXPECT_EQ(count_of(page, "<h1>" + title + "</h1>"), 1u);
  }
}

struct HeaderCase {
  const char* what;
  DatePoint earliest;  // year 0: none is real
  GivenSelection given;
  int first_year;
  // The count of entries whose date cannot be placed. Zero means the header has no paragraph about
  // them.
  std::int64_t unplaced;
  std::string header;  // from the title's dates to the end of the header
};

// The title's span is that of the real dates, or of the file's first and
// last where none is real; the selection and the entries left out are
// told under it when there are any.
TEST(HtmlReport, TheHeaderNamesTheSpanTheSelectionAndWhatWasLeftOut) {
  // This line stands in every case, and its wording does not change for a single call, unlike the
  // sentence about entries left out.
  const std::string totals = "<p class=\"totals\">1 calls, 0:00:01 on line, 0 not logged</p>\n";
  // The first case below keeps a pointer to this object, so it must live until the loop over the
  // cases has ended.
  NameMatch match{};
  // A text may be refused, and the expected header needs both, so the test stops here if either is
  // not taken.
  ASSERT_TRUE(add_match_text(match, "<owl>"));
  ASSERT_TRUE(add_match_text(match, "caf\x82"));
  // The members of the selection are given in the order from, to, match. Their texts appear as
  // they were typed, so "1987-10" is not widened to a full date, and an option that was not given
  // is left out of the sentence.
  const HeaderCase cases[] = {
      {"texts matched, escaped and read as the log's name is",
       {1987, 10, 11},
       {nullptr, "1988", &match},
       NO_FIRST_YEAR,
       0,
       "from 1987-10-11 to 1988-02-29</h1>\n"
       "<p>Chosen by --to 1988 --match &lt;owl&gt; --match caf\xC3\xA9</p>\n" +
           totals + "</header>"},
      {"the real dates",
       {1987, 10, 11},
       {nullptr, nullptr},
       NO_FIRST_YEAR,
       0,
       "from 1987-10-11 to 1988-02-29</h1>\n" + totals + "</header>"},
      {"none real",
       {0, 0, 0},
       {nullptr, nullptr},
       NO_FIRST_YEAR,
       0,
       "from 10/11/87 to 02/29/88</h1>\n" + totals + "</header>"},
      {"a selection",
       {1987, 10, 11},
       {"1987-10", "1988"},
       1980,
       0,
       "from 1987-10-11 to 1988-02-29</h1>\n"
       "<p>Chosen by --from 1987-10 --to 1988 --first-year 1980</p>\n" +
           totals + "</header>"},
      {"one date",
       {1987, 10, 11},
       {nullptr, "1988"},
       NO_FIRST_YEAR,
       0,
       "from 1987-10-11 to 1988-02-29</h1>\n<p>Chosen by --to 1988</p>\n" + totals + "</header>"},
      {"one left out",
       {1987, 10, 11},
       {"1987", nullptr},
       NO_FIRST_YEAR,
       1,
       "from 1987-10-11 to 1988-02-29</h1>\n<p>Chosen by --from 1987</p>\n" + totals +
           "<p>1 call entry was left out: its date cannot be placed.</p>\n</header>"},
      {"several",
       {1987, 10, 11},
       {"1987", nullptr},
       NO_FIRST_YEAR,
       12,
       "from 1987-10-11 to 1988-02-29</h1>\n<p>Chosen by --from 1987</p>\n" + totals +
           "<p>12 call entries were left out: their dates cannot be placed.</p>\n</header>"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    SummaryFixture fixture;
    fixture.run("A", "10/11/87", 1, 1, 0);
    // Only the earliest date is replaced. In the case with year 0 the latest date is still a real
    // one, yet both ends of the title fall back to the log's own dates.
    fixture.earliest = c.earliest;
    fixture.given = c.given;
    fixture.first_year = c.first_year;
    fixture.unplaced = c.unplaced;
    const std::string page = fixture.written(ReportFormat::html);
    // The expected text runs without a break from the title to the closing header tag, so a
    // paragraph too many, one missing or one out of order all fail here.
    EXPECT_EQ(count_of(page, "<h1>calls.log: combined summary, " + c.header), 1u) << page;
  }
}

// The chart's bars in turn: label, whether a bar is drawn, the figure.
struct Bar {
  std::string label;
  // False for a name with zero or negative time, which keeps its label and figure but gets no
  // rectangle.
  bool drawn;
  std::string figure;
  // Lets the tests compare whole lists of bars, so order, count and content are checked in one
  // step.
  bool operator==(const Bar&) const = default;
};

std::vector<Bar> bars_of(const std::string& page) {
  // The rectangle is an optional group between label and figure, so a name without a bar still
  // matches. Each text ends at the next '<', which works because markup in names is escaped.
  const std::regex bar(
      "<text class=\"label\"[^>]*>([^<]*)</text>(<rect[^>]*/>)?<text[^>]*>"
      "([^<]*)</text>\n");
  std::vector<Bar> bars;
  for (std::sregex_iterator it(page.begin(), page.end(), bar), end; it != end; ++it) {
    bars.push_back(Bar{(*it)[1], (*it)[2].matched, (*it)[3]});
  }
  return bars;
}

// The widths of the bars drawn, in their order.
std::vector<std::string> bar_widths(const std::string& page) {
  // The pattern is tied to the x at which the bars start, 370, which keeps other rectangles out.
  // The widths stay text, so their one decimal is compared exactly.
  const std::regex width("<rect x=\"370\" y=\"[0-9]+\" width=\"([0-9.]+)\"");
  std::vector<std::string> widths;
  for (std::sregex_iterator it(page.begin(), page.end(), width), end; it != end; ++it) {
    widths.push_back((*it)[1]);
  }
  return widths;
}

// The texts of a class in the chart, in their order.
std::vector<std::string> texts_of(const std::string& page, const std::string& kind) {
  // The class name goes into the pattern as it is, so callers must pass plain words without
  // characters that mean something in a regular expression.
  const std::regex text("<text class=\"" + kind + "\"[^>]*>([^<]*)</text>");
  std::vector<std::string> texts;
  for (std::sregex_iterator it(page.begin(), page.end(), text), end; it != end; ++it) {
    texts.push_back((*it)[1]);
  }
  return texts;
}

TEST(HtmlReport, CombinedChartsTheTwentyNamesWithTheMostAndAddsUpTheRestBelow) {
  SummaryFixture fixture;
  // Names 0 to 24 in report order; 3 and 7 tie with 5 at the top.
  for (int i = 0; i < 25; ++i) {
    // 50000 seconds are 13.9 hours and put three names ahead of the rest. Otherwise the time grows
    // with the number, except that name 1 gets a negative time, to show that such a time is
    // counted in the sum of the others.
    const int seconds = i == 3 || i == 5 || i == 7 ? 50000 : 100 * i;
    fixture.run("NAME " + std::to_string(i), "10/11/87", 1, i == 1 ? -60 : seconds, 0);
  }
  const std::string page = fixture.written(ReportFormat::html);
  std::vector<Bar> bars = bars_of(page);
  std::vector<std::string> labels;
  for (const Bar& bar : bars) labels.push_back(bar.label);
  // Equal times keep the order of the report, hence 3, 5, 7. Names 24 down to 8 are the other 17,
  // which makes twenty.
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "NAME 3",  "NAME 5",  "NAME 7",  "NAME 24", "NAME 23", "NAME 22", "NAME 21",
                        "NAME 20", "NAME 19", "NAME 18", "NAME 17", "NAME 16", "NAME 15", "NAME 14",
                        "NAME 13", "NAME 12", "NAME 11", "NAME 10", "NAME 9",  "NAME 8"}));
  ASSERT_EQ(bars.size(), 20u);
  EXPECT_EQ(bars[0], (Bar{"NAME 3", true, "13.9"}));
  EXPECT_EQ(bars[19], (Bar{"NAME 8", true, "0.2"}));
  // The rest: names 0, 1, 2, 4 and 6, one of them negative, 1140 seconds.
  EXPECT_EQ(count_of(page, "<p class=\"others\">and 5 other names: 0.3 hours</p>"), 1u);
  EXPECT_EQ(count_of(page, "<figcaption>Hours on line of the 20 names with the most</figcaption>"),
            1u);

  // With few names there is no line for the rest, and the order is still by time. GAIN has 30
  // seconds, which round to 0.0 but still get a bar, while -3661 seconds give the figure -1.0 and
  // no bar.
  SummaryFixture few;
  few.run("LOSS", "10/11/87", 1, -3661, 0);
  few.run("ZERO", "10/11/87", 1, 0, 0);
  few.run("GAIN", "10/11/87", 1, 30, 0);
  const std::string few_page = few.written(ReportFormat::html);
  EXPECT_EQ(
      bars_of(few_page),
      (std::vector<Bar>{{"GAIN", true, "0.0"}, {"ZERO", false, "0.0"}, {"LOSS", false, "-1.0"}}));
  EXPECT_EQ(few_page.find("other name"), std::string::npos);
  EXPECT_EQ(count_of(few_page, "<figcaption>Hours on line by name</figcaption>"), 1u);
}

TEST(HtmlReport, TheTwentyBarsAreScaledAmongThemselvesHoweverMuchTheRestHolds) {
  SummaryFixture fixture;
  // Twenty equal times of two hours must each fill the full width of 330. The rest adds up to far
  // more, about 303 hours, and would shrink every bar if it had a part in the scale.
  for (int i = 0; i < 20; ++i) fixture.run("TOP " + std::to_string(i), "10/11/87", 1, 7200, 0);
  fixture.run("TOP 20", "10/11/87", 1, 3600, 0);
  fixture.run("TOP 21", "10/11/87", 1, 3600, 0);
  fixture.run("REST", "10/11/87", 1, 3600, 0);
  for (int i = 0; i < 300; ++i) fixture.run("ZZ " + std::to_string(i), "10/11/87", 1, 3599, 0);
  const std::string page = fixture.written(ReportFormat::html);
  EXPECT_EQ(bar_widths(page), std::vector<std::string>(20, "330.0"));
  // 3 * 3600 + 300 * 3599 seconds.
  EXPECT_EQ(count_of(page, ">and 303 other names: 302.9 hours</p>"), 1u);

  // With 21 names exactly one is left over, which is the case where the line below the chart uses
  // the singular.
  SummaryFixture one_more = SummaryFixture{};
  for (int i = 0; i < 21; ++i) one_more.run("N " + std::to_string(i), "10/11/87", 1, 3600, 0);
  EXPECT_EQ(count_of(one_more.written(ReportFormat::html), ">and 1 other name: 1.0 hours</p>"), 1u);
}

TEST(HtmlReport, ChartFiguresAreHoursWithOneDecimalAndThousandsSeparated) {
  // A tenth of an hour is 360 seconds, and half of it rounds away from zero: 179 gives 0.0 but 180
  // gives 0.1, and likewise below zero. A negative time that rounds to zero loses its minus sign.
  // At 999 hours and 3420 seconds the rounding carries into a new digit, and the separator has to
  // appear with it. The last product starts from a 64-bit factor because it is too large for an
  // int.
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0.0"},
      {179, "0.0"},
      {180, "0.1"},
      {-179, "0.0"},
      {-180, "-0.1"},
      {3600 * 999 + 3419, "999.9"},
      {3600 * 999 + 3420, "1,000.0"},
      {3600 * 1234 + 1800, "1,234.5"},
      {-3600 * 87762 - 1800, "-87,762.5"},
      {3600LL * 1000000 * 1000, "1,000,000,000.0"},
  };
  for (const auto& [seconds, figure] : cases) {
    SummaryFixture fixture;
    fixture.run("A", "10/11/87", 1, seconds, 0);
    const std::vector<Bar> bars = bars_of(fixture.written(ReportFormat::html));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].figure, figure) << seconds;
  }
}

// A column of the chart by period: where it stands across the plot, in
// per cent, its height in pixels, and its tooltip.
struct Column {
  double x;
  double height;
  std::string title;
};

std::vector<Column> columns_of(const std::string& page) {
  // A column has its x and width in per cent and its tooltip inside the rectangle, so the bars of
  // the combined chart do not match. A section without time has no rectangle and therefore no
  // entry in the result.
  const std::regex column(
      "<rect x=\"([0-9.]+)%\" width=\"[0-9.]+%\" y=\"[0-9.]+\" height=\"([0-9.]+)\">"
      "<title>([^<]*)</title></rect>");
  std::vector<Column> columns;
  for (std::sregex_iterator it(page.begin(), page.end(), column), end; it != end; ++it) {
    columns.push_back(Column{std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  }
  return columns;
}

// With a most of lines, a section's table ends in a row of the names it
// leaves out, and the combined chart shows the names the table shows.
TEST(HtmlReport, ACutTableEndsInTheOtherNamesAndTheChartShowsTheLinesWritten) {
  SummaryFixture fixture;
  // The cut follows the order of the report and not the time: LONGEST has the most hours and still
  // falls among the others.
  fixture.given.top = 2;
  fixture.run("FIRST", "10/11/87", 1, 10800, 0);
  fixture.run("SECOND", "10/11/87", 1, 5400, 0);
  fixture.run("LONGEST", "10/11/87", 2, 36000, 1);
  fixture.run("LAST", "10/11/87", 3, 360, 0);
  const std::string page = fixture.written(ReportFormat::html);
  // The row for the other names begins with a heading cell, so this counts the two names alone.
  EXPECT_EQ(count_of(page, "<tr><td>"), 2u);
  // The row adds up LONGEST and LAST: 2 + 3 calls, and 36000 + 360 seconds, which are 10:06:00.
  EXPECT_EQ(count_of(page,
                     "<tr><td>SECOND</td><td>1</td><td>1:30:00</td><td>0</td></tr>\n"
                     "<tr><th scope=\"row\">2 other names</th><td>5</td><td>10:06:00</td>"
                     "<td>1</td></tr>\n</tbody>"),
            1u)
      << page;
  // The foot still covers all four names, so cutting the table does not change its total: 52560
  // seconds are 14:36:00.
  EXPECT_EQ(count_of(page, "<tfoot><tr><th scope=\"row\">Total</th><td>7</td><td>14:36:00</td>"),
            1u);
  EXPECT_EQ(bars_of(page), (std::vector<Bar>{{"FIRST", true, "3.0"}, {"SECOND", true, "1.5"}}));
  EXPECT_EQ(count_of(page, ">and 2 other names: 10.1 hours</p>"), 1u);

  // The same fixture is written again with another limit. Three lines leave out LAST alone, so the
  // row turns to the singular.
  fixture.given.top = 3;
  EXPECT_EQ(count_of(fixture.written(ReportFormat::html),
                     "<tr><th scope=\"row\">1 other name</th><td>3</td><td>0:06:00</td>"),
            1u);
  fixture.given.top = 4;
  EXPECT_EQ(fixture.written(ReportFormat::html).find(" other name"), std::string::npos)
      << "no row where nothing is left out";
}

// With --top, the bars are the names the table writes, at most the 20
// of them with the most time, and the line below adds up every other
// name, written or not; the caption and the description say how many
// bars there are.
TEST(HtmlReport, ACutCombinedChartBarsTheNamesWrittenAndAddsUpEveryOther) {
  struct Case {
    // Zero stands for no limit, and so gives the same chart as a limit equal to the number of
    // names.
    std::size_t top;
    std::vector<int> bars;  // the names' numbers, largest first
    std::string others;
    std::string subject;  // of the caption and the description
  };
  // Counts down and includes both ends, so from_to(4, 0) is 4, 3, 2, 1, 0.
  const auto from_to = [](int first, int last) {
    std::vector<int> names;
    for (int i = first; i >= last; --i) names.push_back(i);
    return names;
  };
  // Name i has i + 1 hours: the names written first, in name order, have
  // the least. 325 hours in all.
  const Case cases[] = {
      {0, from_to(24, 5), ">and 5 other names: 15.0 hours</p>", "the 20 names with the most"},
      {25, from_to(24, 5), ">and 5 other names: 15.0 hours</p>", "the 20 names with the most"},
      {1, {0}, ">and 24 other names: 324.0 hours</p>", "the name in the table"},
      {5, from_to(4, 0), ">and 20 other names: 310.0 hours</p>", "the 5 names in the table"},
      {22, from_to(21, 2), ">and 5 other names: 75.0 hours</p>",
       "the 20 names with the most in the table"},
  };
  // The limit of 22 is the case where both cuts apply. Names 0 to 21 are written, and the bars
  // take the twenty largest of them, 21 to 2. The others are names 0 and 1, written but without a
  // bar, with 3 hours, and names 22 to 24, not written, with 72, together 75.
  for (const Case& c : cases) {
    SCOPED_TRACE("--top " + std::to_string(c.top));
    SummaryFixture fixture;
    fixture.given.top = c.top;
    for (int i = 0; i < 25; ++i) {
      // The leading zero makes the order of the names as text the same as that of their numbers.
      fixture.run("NAME " + std::string(i < 10 ? "0" : "") + std::to_string(i), "10/11/87", 1,
                  3600 * (i + 1), 0);
    }
    const std::string page = fixture.written(ReportFormat::html);
    std::vector<int> bars;
    for (const Bar& bar : bars_of(page)) bars.push_back(std::stoi(bar.label.substr(5)));
    EXPECT_EQ(bars, c.bars);
    EXPECT_EQ(count_of(page, c.others), 1u);
    EXPECT_EQ(count_of(page, "<figcaption>Hours on line of " + c.subject + "</figcaption>"), 1u);
    // With a single bar the description drops the words that only make sense for several.
    const std::string each = c.bars.size() > 1 ? "each of " : "";
    const std::string largest = c.bars.size() > 1 ? ", largest first" : "";
    EXPECT_EQ(count_of(page, "<desc>A bar for the hours on line of " + each + c.subject + largest +
                                 ", with its figure; the line below adds up the "
                                 "other names"),
              1u);
  }
  SummaryFixture few;
  few.given.top = 5;
  for (const char* name : {"A", "B", "C"}) few.run(name, "10/11/87", 1, 60, 0);
  EXPECT_EQ(
      count_of(few.written(ReportFormat::html), "<figcaption>Hours on line by name</figcaption>"),
      1u)
      << "a --top that leaves nothing out";
}

TEST(HtmlReport, ByMonthChartsDatedSectionsInTimeOrderAndTheUndatedPastAGap) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByMonth;
  // Months 00 and 13 and the year 8A cannot be placed on the time axis. They stand between the
  // dated sections here, so the chart has to move them behind the dated ones.
  const std::pair<const char*, int> sections[] = {
      {"12/30/87", 3600}, {"00/04/88", 1800}, {"01/04/88", 7200},
      {"02/04/88", 0},    {"13/04/88", 900},  {"03/01/8A", 5400},
  };
  for (const auto& [date, seconds] : sections) {
    fixture.section();
    fixture.run("A", date, 1, seconds, 0);
  }
  // No new section is begun, so this run joins the last one, whose time becomes 5460 seconds or
  // 1.5 hours.
  fixture.run("B", "03/01/8A", 2, 60, 1);
  const std::string page = fixture.written(ReportFormat::html);
  std::vector<Column> columns = columns_of(page);
  // The columns need not come in the page in the order in which they stand, so they are sorted by
  // place before neighbours are compared.
  std::sort(columns.begin(), columns.end(),
            [](const Column& a, const Column& b) { return a.x < b.x; });
  std::vector<std::string> titles;
  for (const Column& column : columns) titles.push_back(column.title);
  // February has no time on line, so no column; its place stays.
  EXPECT_EQ(titles, (std::vector<std::string>{"December, 1987: 1.0 hours",
                                              "January, 1988: 2.0 hours", ", 1988: 0.5 hours",
                                              "13, 1988: 0.3 hours", "March, 198A: 1.5 hours"}));
  ASSERT_EQ(columns.size(), 5u);
  // The distance from December to January, which are neighbours, is the width of one place and
  // serves as the measure for the gap.
  const double step = columns[1].x - columns[0].x;
  EXPECT_GT(step, 0);
  EXPECT_GT(columns[2].x - columns[1].x, 3 * step) << "past February and a gap";
  // Places are written with a limited number of decimals, so equal distances may differ slightly.
  EXPECT_NEAR(columns[4].x - columns[3].x, columns[3].x - columns[2].x, 0.002);
  EXPECT_GT(columns[3].x, columns[2].x);
  // Two hours reach the top grid line, 200 pixels up.
  EXPECT_EQ(columns[1].height, 200.0);
  EXPECT_EQ(columns[0].height, 100.0);
  // Marks for years belong to the dated part alone; the undated columns carry their headings
  // instead.
  EXPECT_EQ(texts_of(page, "year"), (std::vector<std::string>{"1987", "1988"}));
  EXPECT_EQ(texts_of(page, "heading"),
            (std::vector<std::string>{", 1988", "13, 1988", "March, 198A"}));
  EXPECT_EQ(count_of(page, "<figcaption>Hours on line by month</figcaption>"), 1u);
  EXPECT_EQ(count_of(page, "<h2>December, 1987</h2>"), 1u);
  EXPECT_EQ(count_of(page,
                     "<tfoot><tr><th scope=\"row\">Total</th><td>3</td><td>1:31:00</td>"
                     "<td>1</td></tr></tfoot>"),
            1u);
  // February has no column, but its table is still written, so there are as many tables as
  // sections.
  EXPECT_EQ(count_of(page, "<table>"), 6u);
}

// A week is marked by its own year: the week of December 29, 1986 is the
// first of 1987.
TEST(HtmlReport, ByWeekChartsEachWeekMarkedByTheWeeksOwnYear) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByWeek;
  // A Monday, a Sunday and a Monday. January 4, 1987 still belongs to the week that began on
  // December 29, so the three dates fall in three successive weeks and the columns must be evenly
  // spaced.
  for (const char* date : {"12/22/86", "01/04/87", "01/05/87"}) {
    fixture.section();
    fixture.run("A", date, 1, 3600, 0);
  }
  const std::string page = fixture.written(ReportFormat::html);
  std::vector<Column> columns = columns_of(page);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[1].title, "the week of December 29, 1986: 1.0 hours");
  EXPECT_NEAR(columns[2].x - columns[1].x, columns[1].x - columns[0].x, 0.002);
  EXPECT_EQ(texts_of(page, "year"), (std::vector<std::string>{"1986", "1987"}));
  EXPECT_EQ(count_of(page, "<line class=\"year\""), 2u);
  EXPECT_EQ(count_of(page, "<figcaption>Hours on line by week</figcaption>"), 1u);
  EXPECT_EQ(count_of(page, "<h2>the week of January 5, 1987</h2>"), 1u);
  EXPECT_EQ(count_of(page, "<title>calls.log: summary by week, from "), 1u);
}

TEST(HtmlReport, ByYearMarksEachYearAndNamesThoseThatFindRoom) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByYear;
  // Each year has some time, so each gets a column, and without a first year the two digits 50 to
  // 89 are read as 1950 to 1989.
  for (int year = 50; year < 90; ++year) {
    fixture.section();
    fixture.run("A", ("01/01/" + std::to_string(year)).c_str(), 1, 60 * year, 0);
  }
  const std::string page = fixture.written(ReportFormat::html);
  EXPECT_EQ(columns_of(page).size(), 40u);
  EXPECT_EQ(count_of(page, "<line class=\"year\""), 40u);
  // Forty years in 800 pixels: every other one is named.
  std::vector<std::string> named;
  // A year has 20 pixels here, too few for its name, so the names stand 40 pixels apart while each
  // year keeps its line.
  for (int year = 1950; year < 1990; year += 2) named.push_back(std::to_string(year));
  EXPECT_EQ(texts_of(page, "year"), named);
  EXPECT_EQ(count_of(page, "<figcaption>Hours on line by year</figcaption>"), 1u);
}

TEST(HtmlReport, TheHoursAxisHasAFewRoundGridLinesAtOrAboveTheHighestColumn) {
  struct Case {
    std::int64_t most_seconds;
    std::vector<std::string> hours;
  };
  // The steps are 1, 2 or 5 times a power of ten, and the top line is the first at or above the
  // highest column. 1800 seconds are exactly 0.5 hours and end on that line; 1979 seconds are just
  // under 0.55, so the step grows to 0.2 and the top to 0.6. 7.6 hours end at 8. Labels have a
  // decimal where the step is below one hour. The largest 64-bit time, about 2.56 million billion
  // hours, shows that finding the top line does not overflow.
  const Case cases[] = {
      {0, {"0.0", "0.1"}},
      {1800, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
      {1979, {"0.0", "0.2", "0.4", "0.6"}},
      {6120, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
      {27360, {"0", "2", "4", "6", "8"}},
      {36000, {"0", "2", "4", "6", "8", "10"}},
      {3600 * 1234, {"0", "500", "1,000", "1,500"}},
      {std::numeric_limits<std::int64_t>::max(),
       {"0", "1,000,000,000,000,000", "2,000,000,000,000,000", "3,000,000,000,000,000"}},
  };
  for (const Case& c : cases) {
    SummaryFixture fixture;
    fixture.type = SummaryType::ByYear;
    fixture.run("A", "01/01/87", 1, c.most_seconds, 0);
    const std::string page = fixture.written(ReportFormat::html);
    const std::regex hour("<text x=\"50\" y=\"[0-9.]+\">([^<]*)</text>");
    std::vector<std::string> hours;
    for (std::sregex_iterator it(page.begin(), page.end(), hour), end; it != end; ++it) {
      hours.push_back((*it)[1]);
    }
    EXPECT_EQ(hours, c.hours) << c.most_seconds;
    // The line at zero is not of the grid's class, hence one fewer than the labels.
    EXPECT_EQ(count_of(page, "<line class=\"grid\""), c.hours.size() - 1);
    for (const Column& column : columns_of(page)) EXPECT_LE(column.height, 200.0);
  }
}

TEST(HtmlReport, AChartTooWideForThePageScrollsAndSaysSo) {
  struct Case {
    int sections;
    const char* width;
    bool scrolls;
    bool figures;
  };
  // A column gets 60 pixels until the chart reaches 800, and then the columns share that width.
  // Sixteen have 50 each and keep their figures, seventeen have about 47 and lose them. No column
  // goes below 3 pixels: 266 need 798 and fit, 267 need 801, so the chart outgrows the page and
  // scrolls.
  const Case cases[] = {
      {1, "60", false, true},      {13, "780", false, true},   {16, "800", false, true},
      {17, "800", false, false},   {266, "800", false, false}, {267, "801", true, false},
      {2600, "7800", true, false},
  };
  for (const Case& c : cases) {
    SummaryFixture fixture;
    fixture.type = SummaryType::ByMonth;
    // The sections all have the same month and must still give one column each, since columns
    // follow sections and are not merged by date.
    for (int s = 0; s < c.sections; ++s) {
      fixture.section();
      fixture.run("A", "01/01/87", 1, 3600, 0);
    }
    const std::string page = fixture.written(ReportFormat::html);
    EXPECT_EQ(columns_of(page).size(), static_cast<std::size_t>(c.sections));
    EXPECT_EQ(
        count_of(page, "class=\"columns\" role=\"img\" width=\"" + std::string(c.width) + "\""), 1u)
        << c.sections;
    EXPECT_EQ(count_of(page, "<div class=\"plot wide\">"), c.scrolls ? 1u : 0u) << c.sections;
    EXPECT_EQ(count_of(page, "scroll it sideways"), c.scrolls ? 1u : 0u) << c.sections;
    EXPECT_EQ(texts_of(page, "figure").size(), c.figures ? c.sections : 0u) << c.sections;
  }
}

TEST(HtmlReport, ManyDatedSectionsLeaveEachUndatedOneRoomForItsHeading) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByMonth;
  // So many dated columns would leave an undated one about three pixels if all shared the width
  // alike, far too little for a heading.
  for (int s = 0; s < 2600; ++s) {
    fixture.section();
    fixture.run("A", "01/01/87", 1, 3600, 0);
  }
  for (const char* date : {"00/01/87", "13/01/87", "13/01/88"}) {
    fixture.section();
    fixture.run("A", date, 1, 3600, 0);
  }
  const std::string page = fixture.written(ReportFormat::html);
  EXPECT_EQ(texts_of(page, "heading"),
            (std::vector<std::string>{", 1987", "13, 1987", "13, 1988"}));
  const std::vector<Column> columns = columns_of(page);
  // Indexes 2600 to 2602 are the three undated columns. Their places are percentages, so two per
  // cent of 800 pixels are the 16 that a heading needs.
  ASSERT_EQ(columns.size(), 2603u);
  // 16 pixels of the 800 the page is given, at least.
  EXPECT_GE(columns[2601].x - columns[2600].x, 2.0);
  EXPECT_GE(columns[2602].x - columns[2601].x, 2.0);
}

TEST(HtmlReport, TheGrandTotalFollowsTheLastOfSeveralTables) {
  SummaryFixture months;
  months.type = SummaryType::ByMonth;
  // A run added before any call of section() belongs to the first section, so these two runs make
  // two tables.
  months.run("A", "12/30/87", 1, 90, 0);
  months.section();
  months.run("A", "01/04/88", 2, 3000, 1);
  const std::string page = months.written(ReportFormat::html);
  const std::string grand = "<footer>\n<p>Grand total: 3 calls, 0:51:30 on line, 1 not logged</p>";
  EXPECT_EQ(count_of(page, grand), 1u);
  // The position is compared with the last closing table tag, since the count alone would also
  // accept a footer between the tables.
  EXPECT_GT(page.find(grand), page.rfind("</table>"));
  EXPECT_EQ(count_of(page, "<p class=\"totals\">3 calls, 0:51:30 on line, 1 not logged</p>"), 1u);

  // One table's foot is the grand total.
  SummaryFixture combined;
  combined.run("A", "12/30/87", 1, 90, 0);
  combined.run("B", "12/30/87", 2, 3000, 1);
  SummaryFixture year = combined;
  year.type = SummaryType::ByYear;
  // Both summaries hold the same runs in one section, so a footer would repeat the foot of the
  // table. The second shows that this depends on the number of tables and not on the kind of
  // summary.
  for (const SummaryFixture* one_table : {&combined, &year}) {
    const std::string one = one_table->written(ReportFormat::html);
    EXPECT_EQ(one.find("<footer>"), std::string::npos);
    EXPECT_EQ(count_of(one, "<tfoot><tr><th scope=\"row\">Total</th><td>3</td><td>0:51:30</td>"),
              1u);
  }
}

TEST(HtmlReport, ALogWithoutEntriesShowsTheTitleAloneAndSaysSo) {
  FakeHost fake;
  // Unlike the other tests, this one starts from the text of a log, here an empty one, instead of
  // a summary built by hand.
  Summarised summarised = summarise_log(fake, "", SummaryType::ByYear, ReportFormat::html);
  // A log without entries is no failure: a page must still be written.
  ASSERT_TRUE(summarised.written);
  const std::string& page = summarised.report;
  // The title ends after the kind of summary, because without entries there are no dates for a
  // span.
  EXPECT_NE(page.find("<title>calls.log: summary by year</title>"), std::string::npos);
  EXPECT_NE(page.find("<p>no call entries</p>"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_EQ(page.find("<table"), std::string::npos);
  // The last eight characters are the closing tag and its line feed, so the page is complete even
  // when it has no tables.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace callsum
