// The HTML form of the report: text from the log or the command line
// can add no markup and shows as the DOS code page (or UTF-8) reads it,
// the chart's bars, and the page of a log without entries.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "report_fixture.h"
#include "summary_fixture.h"
#include "test_texts.h"

namespace callsum {
namespace {

TEST(HtmlReport, ANameShowsAsTextWhateverItHolds) {
  SummaryFixture fixture;
  // The ampersand here already begins an entity and is escaped once more, since a name is never
  // taken as HTML. The tab shows as a blank, the controls 0x01 and 0x7F each as U+FFFD, and 0x82
  // as é, its character in code page 437, written C3 A9 in UTF-8.
  fixture.run("<script>alert('&amp;\"x\"')</script>\t\x01\x7F\x82t\x82", "10/11/87", 1, 1, 0);
  const std::string page = fixture.written(ReportFormat::html);
  const std::string shown =
      "&lt;script&gt;alert(&#39;&amp;amp;&quot;x&quot;&#39;)&lt;/script&gt; "
      "\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9t\xC3\xA9";
  // The name goes out twice, in the table's row and beside its bar, so each place is matched with
  // the markup around it.
  EXPECT_EQ(count_of(page, "<tr><td>" + shown + "</td><td>1</td><td>0:00:01</td><td>0</td></tr>"),
            1u);
  EXPECT_EQ(count_of(page, ">" + shown + "</text>"), 1u) << "the chart's label";
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find('\x01'), std::string::npos);
}

TEST(HtmlReport, TheLogNameIsUtf8WhereItIsWellFormedElseTheCodePage) {
  // A lone 0x82 is not well-formed UTF-8, so that name falls to the code page and shows é. C2 85
  // is well formed but stands for the control U+0085, which becomes U+FFFD just as ESC does in the
  // case before.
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
    // The dates are the fixture's span, not the run's: the one run is of 10/11/87, yet the title
    // ends at 02/29/88.
    const std::string title = shown + ": combined summary, 10/11/87 to 02/29/88";
    EXPECT_EQ(count_of(page, "<title>" + title + "</title>"), 1u) << page;
    EXPECT_EQ(count_of(page, "<h1>" + title + "</h1>"), 1u);
  }
}

// The chart's bars in turn: label, whether a bar is drawn, the figure.
struct Bar {
  std::string label;
  bool drawn;
  std::string figure;
  bool operator==(const Bar&) const = default;
};

std::vector<Bar> bars_of(const std::string& page) {
  // The second group is optional and must follow the label at once, so its presence tells whether
  // a bar was drawn. A label or figure holds no raw "<", which lets the groups stop at the next
  // tag. A chart line of another shape is skipped and shows up as a missing bar.
  const std::regex bar(
      "<text class=\"label\"[^>]*>([^<]*)</text>(<rect[^>]*/>)?<text[^>]*>"
      "([^<]*)</text>\n");
  std::vector<Bar> bars;
  for (std::sregex_iterator it(page.begin(), page.end(), bar), end; it != end; ++it) {
    bars.push_back(Bar{(*it)[1], (*it)[2].matched, (*it)[3]});
  }
  return bars;
}

TEST(HtmlReport, CombinedChartsTheTwentyNamesWithTheMostAndTheRestAsOneBar) {
  SummaryFixture fixture;
  std::vector<Bar> expected;
  // Names 0 to 24 in report order; 3 and 7 tie with 5 at the top.
  for (int i = 0; i < 25; ++i) {
    // Past the three ties, seconds grow with the number, so the expected order is 3, 5, 7 in
    // report order and then 24 down to 8: 3 + 17 = 20 names.
    const int seconds = i == 3 || i == 5 || i == 7 ? 50000 : 100 * i;
    fixture.run("NAME " + std::to_string(i), "10/11/87", 1, i == 1 ? -60 : seconds, 0);
  }
  std::vector<Bar> bars = bars_of(fixture.written(ReportFormat::html));
  std::vector<std::string> labels;
  for (const Bar& bar : bars) labels.push_back(bar.label);
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "NAME 3",  "NAME 5",  "NAME 7",         "NAME 24", "NAME 23", "NAME 22",
                        "NAME 21", "NAME 20", "NAME 19",        "NAME 18", "NAME 17", "NAME 16",
                        "NAME 15", "NAME 14", "NAME 13",        "NAME 12", "NAME 11", "NAME 10",
                        "NAME 9",  "NAME 8",  "all other names"}));
  // The rest: names 0, 1, 2, 4 and 6, one of them negative.
  ASSERT_EQ(bars.size(), 21u);
  // 50000 seconds are 13 hours (46800), 53 minutes (3180) and 20 seconds.
  EXPECT_EQ(bars[0], (Bar{"NAME 3", true, "13:53:20"}));
  // 0 - 60 + 200 + 400 + 600 = 1140 seconds, or 19 minutes: the negative name lowers the sum.
  EXPECT_EQ(bars[20], (Bar{"all other names", true, "0:19:00"}));

  SummaryFixture few;
  // Added in rising order to show that the chart sorts by time. Zero and negative times keep their
  // label and figure but get no bar, and three names leave no rest to chart. Each part of -3661
  // carries its own sign: -1 hour, -1 minute, -1 second.
  few.run("LOSS", "10/11/87", 1, -3661, 0);
  few.run("ZERO", "10/11/87", 1, 0, 0);
  few.run("GAIN", "10/11/87", 1, 30, 0);
  EXPECT_EQ(
      bars_of(few.written(ReportFormat::html)),
      (std::vector<Bar>{
          {"GAIN", true, "0:00:30"}, {"ZERO", false, "0:00:00"}, {"LOSS", false, "-1:-1:-1"}}));
}

TEST(HtmlReport, ByMonthChartsEachSectionInOrderAndTablesItsRows) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByMonth;
  fixture.section();
  fixture.run("A", "12/30/87", 1, 90, 0);
  fixture.section();
  // Month 13 has no name, so the heading and the label show its two characters as they stand.
  fixture.run("A", "13/04/88", 2, 3000, 1);
  fixture.run("B", "13/04/88", 1, 600, 0);
  const std::string page = fixture.written(ReportFormat::html);
  // One bar for each section, in section order rather than by size: 90 seconds come before 3000 +
  // 600 = 3600.
  EXPECT_EQ(bars_of(page),
            (std::vector<Bar>{{"December, 1987", true, "0:01:30"}, {"13, 1988", true, "1:00:00"}}));
  EXPECT_EQ(count_of(page, "<h2>December, 1987</h2>"), 1u);
  EXPECT_EQ(count_of(page,
                     "<tfoot><tr><th scope=\"row\">Total</th><td>3</td><td>1:00:00</td>"
                     "<td>1</td></tr></tfoot>"),
            1u);
  EXPECT_EQ(count_of(page, "<table>"), 2u);
  // The grand totals cover both sections: 1 + 3 calls and 90 + 3600 = 3690 seconds, or 1:01:30.
  EXPECT_NE(page.find("<p>4 calls, 1:01:30 on line, 1 not logged</p>"), std::string::npos);
}

TEST(HtmlReport, ALogWithoutEntriesShowsTheTitleAloneAndSaysSo) {
  FakeHost fake;
  // An empty log goes through the whole summary here instead of the fixture, so there is no span
  // and the title carries no dates.
  Summarised summarised = summarise_log(fake, "", SummaryType::ByYear, ReportFormat::html);
  ASSERT_TRUE(summarised.written);
  const std::string& page = summarised.report;
  EXPECT_NE(page.find("<title>calls.log: summary by year</title>"), std::string::npos);
  EXPECT_NE(page.find("<p>no call entries</p>"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_EQ(page.find("<table"), std::string::npos);
  // The last 8 characters are the closing tag and its newline, which shows the page was written to
  // its end.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace callsum
