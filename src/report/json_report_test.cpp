// The JSON form of the report: the whole document of small summaries,
// its strings escaped and read as the DOS code page, and the documents
// of logs without entries.
#include <gtest/gtest.h>

#include <string>

#include "report_fixture.h"
#include "summary_fixture.h"

namespace callsum {
namespace {

TEST(JsonReport, WritesTheMembersInOrderWithSectionAndGrandTotals) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByMonth;
  fixture.section();
  // The same name in two months stays two rows, one in each section, and the blanks inside it are
  // kept.
  fixture.run("ALPHA BOOKS                   555-0101", "12/30/87", 1, 90, 0);
  fixture.section();
  fixture.run("ALPHA BOOKS                   555-0101", "01/04/88", 2, -3661, 1);
  // 805420 hours are 2899512000 seconds, more than a signed 32-bit number holds, so the sums must
  // be kept wider. The two blanks at the end of the name are not shown.
  fixture.run("CARL  ", "01/06/88", 3, 2899512000, 0);
  // The whole text is compared, so a change of spacing or member order fails here. The first and
  // last dates are the fixture's span, not those of the runs. The second section sums to
  // 2899512000 - 3661 = 2899508339 seconds, and the first section's 90 make the grand total
  // 2899508429.
  EXPECT_EQ(fixture.written(ReportFormat::json),
            "{\n"
            "  \"summary\": \"month\",\n"
            "  \"first_date\": \"10/11/87\",\n"
            "  \"last_date\": \"02/29/88\",\n"
            "  \"sections\": [\n"
            "    {\n"
            "      \"year\": \"1987\",\n"
            "      \"month\": \"12\",\n"
            "      \"rows\": [\n"
            "        {\"name\": \"ALPHA BOOKS                   555-0101\", \"calls\": 1, "
            "\"seconds\": 90, \"total\": \"0:01:30\", \"not_logged\": 0}\n"
            "      ],\n"
            "      \"totals\": {\"calls\": 1, \"seconds\": 90, \"not_logged\": 0}\n"
            "    },\n"
            "    {\n"
            "      \"year\": \"1988\",\n"
            "      \"month\": \"01\",\n"
            "      \"rows\": [\n"
            "        {\"name\": \"ALPHA BOOKS                   555-0101\", \"calls\": 2, "
            "\"seconds\": -3661, \"total\": \"-1:-1:-1\", \"not_logged\": 1},\n"
            "        {\"name\": \"CARL\", \"calls\": 3, \"seconds\": 2899512000, "
            "\"total\": \"805420:00:00\", \"not_logged\": 0}\n"
            "      ],\n"
            "      \"totals\": {\"calls\": 5, \"seconds\": 2899508339, \"not_logged\": 1}\n"
            "    }\n"
            "  ],\n"
            "  \"totals\": {\"calls\": 6, \"seconds\": 2899508429, \"not_logged\": 1}\n"
            "}\n");
}

TEST(JsonReport, GivesThePeriodOnlyWhereTheSummaryHasOne) {
  SummaryFixture fixture;
  // A date with characters that are not digits shows that they are passed on as they stand: the
  // month is "1," and the year "19" followed by the quote and the 7, where the quote needs its
  // escape.
  fixture.run("A", "1,/11/\"7", 1, 1, 0);
  const std::pair<SummaryType, std::string> cases[] = {
      {SummaryType::Combined, "      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByYear, "      \"year\": \"19\\\"7\",\n      \"month\": null,\n"},
      {SummaryType::ByMonth, "      \"year\": \"19\\\"7\",\n      \"month\": \"1,\",\n"},
  };
  for (const auto& [type, period] : cases) {
    // The one run is written again under each type, so the differences come from the type alone.
    fixture.type = type;
    const std::string document = fixture.written(ReportFormat::json);
    // Matching from the section's brace to its rows leaves no place for a further member between
    // them.
    EXPECT_NE(document.find("    {\n" + period + "      \"rows\": [\n"), std::string::npos)
        << document;
  }
}

TEST(JsonReport, EscapesControlsAndReadsUpperBytesAsTheCodePage) {
  SummaryFixture fixture;
  // 0x7F is escaped like the controls below 0x20. The upper bytes become two bytes of UTF-8 each:
  // 0x80 is Ç, 0x82 is é, 0xE1 is ß and 0xFF the no-break space.
  fixture.run("\"q\" back\\slash \x01\x1F\x7F\t\x80\x82\xE1\xFF end", "10/11/87", 1, 1, 0);
  EXPECT_NE(fixture.written(ReportFormat::json)
                .find("{\"name\": \"\\\"q\\\" back\\\\slash \\u0001\\u001f\\u007f\\u0009"
                      "\xC3\x87\xC3\xA9\xC3\x9F\xC2\xA0 end\", "),
            std::string::npos);
}

TEST(JsonReport, ALogWithoutEntriesHasNoSectionsAndZeroTotals) {
  const std::pair<SummaryType, const char*> cases[] = {
      {SummaryType::Combined, "combined"},
      {SummaryType::ByYear, "year"},
      {SummaryType::ByMonth, "month"},
  };
  for (const auto& [type, name] : cases) {
    FakeHost fake;
    // The log has a line, but not one that reads as an entry. The report is still written in full:
    // the dates are empty strings rather than null, the sections an empty array, and the totals
    // zeros, so a reader finds the same top-level members as in any other report.
    Summarised summarised = summarise_log(fake, "no entry here\r\n", type, ReportFormat::json);
    ASSERT_TRUE(summarised.written);
    EXPECT_EQ(summarised.report, std::string("{\n  \"summary\": \"") + name +
                                     "\",\n  \"first_date\": \"\",\n  \"last_date\": \"\",\n"
                                     "  \"sections\": [],\n"
                                     "  \"totals\": {\"calls\": 0, \"seconds\": 0, "
                                     "\"not_logged\": 0}\n}\n");
  }
}

}  // namespace
}  // namespace callsum
