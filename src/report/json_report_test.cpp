// The JSON form of the report: the whole document of small summaries,
// its strings escaped and read as the DOS code page, and the documents
// of logs without entries.
#include <gtest/gtest.h>

#include <string>

#include "calllog/name_match.h"
#include "report_fixture.h"
#include "summary_fixture.h"

namespace callsum {
namespace {

// Compares the whole document byte for byte, so a change to the order of members, the indentation
// or a line end shows here. The tests after it look only for the stretch they are about, except
// the last one, which compares whole documents again.
TEST(JsonReport, WritesTheMembersInOrderWithSectionAndGrandTotals) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByMonth;
  fixture.section();
  fixture.run("ALPHA BOOKS                   555-0101", "12/30/87", 1, 90, 0);
  fixture.section();
  // A negative total keeps its sign in each place, as division that truncates toward zero gives
  // it: -3661 is -1 hour with -61 left, which is -1 minute with -1 second left, hence "-1:-1:-1".
  fixture.run("ALPHA BOOKS                   555-0101", "01/04/88", 2, -3661, 1);
  // The seconds lie above 2147483647, the most a signed 32-bit number holds, so the row and both
  // sums need a wider type: 805420 hours of 3600 seconds are 2899512000. The section then adds
  // -3661 for 2899508339, and the grand total another 90 for 2899508429. The blanks that end the
  // name are missing from both the name and the key.
  fixture.run("CARL  ", "01/06/88", 3, 2899512000, 0);
  // The dates at the head come from the fixture's own span, not from the runs: the runs go from
  // 12/30/87 to 01/06/88, the document says 10/11/87 to 02/29/88.
  EXPECT_EQ(fixture.written(ReportFormat::json),
            "{\n"
            "  \"summary\": \"month\",\n"
            "  \"first_date\": \"10/11/87\",\n"
            "  \"last_date\": \"02/29/88\",\n"
            "  \"earliest\": \"1987-10-11\",\n"
            "  \"latest\": \"1988-02-29\",\n"
            "  \"unplaced\": 0,\n"
            "  \"selection\": {\"from\": null, \"to\": null, \"first_year\": null, \"match\": [], "
            "\"sort\": null, \"top\": null},\n"
            "  \"sections\": [\n"
            "    {\n"
            "      \"period\": \"1987-12\",\n"
            "      \"year\": \"1987\",\n"
            "      \"month\": \"12\",\n"
            "      \"rows\": [\n"
            "        {\"name\": \"ALPHA BOOKS                   555-0101\", "
            "\"key\": \"ALPHA BOOKS                   555-0101\", \"calls\": 1, "
            "\"seconds\": 90, \"total\": \"0:01:30\", \"not_logged\": 0}\n"
            "      ],\n"
            "      \"totals\": {\"calls\": 1, \"seconds\": 90, \"not_logged\": 0}\n"
            "    },\n"
            "    {\n"
            "      \"period\": \"1988-01\",\n"
            "      \"year\": \"1988\",\n"
            "      \"month\": \"01\",\n"
            "      \"rows\": [\n"
            "        {\"name\": \"ALPHA BOOKS                   555-0101\", "
            "\"key\": \"ALPHA BOOKS                   555-0101\", \"calls\": 2, "
            "\"seconds\": -3661, \"total\": \"-1:-1:-1\", \"not_logged\": 1},\n"
            "        {\"name\": \"CARL\", \"key\": \"CARL\", \"calls\": 3, "
            "\"seconds\": 2899512000, \"total\": \"805420:00:00\", \"not_logged\": 0}\n"
            "      ],\n"
            "      \"totals\": {\"calls\": 5, \"seconds\": 2899508339, \"not_logged\": 1}\n"
            "    }\n"
            "  ],\n"
            "  \"totals\": {\"calls\": 6, \"seconds\": 2899508429, \"not_logged\": 1}\n"
            "}\n");
}

// With a most of lines, each section names what it leaves out after its
// rows, zeros where it leaves out nothing; the totals stay those of all.
TEST(JsonReport, ACutSectionNamesTheRestAndKeepsItsTotals) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByYear;
  fixture.given.top = 2;
  fixture.section();
  fixture.run("A", "12/30/87", 5, 600, 1);
  fixture.run("B", "12/30/87", 4, 500, 0);
  // C and D fall behind the two lines kept and make up the rest: 3 + 2 calls, -400 + 300 = -100
  // seconds and 2 + 0 not logged. The section's totals still count all four names: 14 calls and
  // 1000 seconds.
  fixture.run("C", "12/30/87", 3, -400, 2);
  fixture.run("D", "12/30/87", 2, 300, 0);
  fixture.section();
  fixture.run("A", "01/04/88", 1, 90, 0);
  const std::string json = fixture.written(ReportFormat::json);
  // Two rows of the first section and one of the second. The quote that closes the member's name
  // keeps the "names" of a rest from being counted as a row.
  EXPECT_EQ(count_of(json, "{\"name\": "), 3u);
  EXPECT_NE(json.find("\"not_logged\": 0}\n"
                      "      ],\n"
                      "      \"rest\": {\"names\": 2, \"calls\": 5, \"seconds\": -100, "
                      "\"not_logged\": 2},\n"
                      "      \"totals\": {\"calls\": 14, \"seconds\": 1000, \"not_logged\": 3}\n"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("      \"rest\": {\"names\": 0, \"calls\": 0, \"seconds\": 0, "
                      "\"not_logged\": 0},\n"
                      "      \"totals\": {\"calls\": 1, \"seconds\": 90, \"not_logged\": 0}\n"),
            std::string::npos)
      << json;
  // The line feed and just two blanks before the member single out the grand totals, since those
  // of a section stand six blanks in.
  EXPECT_NE(json.find("\n  \"totals\": {\"calls\": 15, \"seconds\": 1090, \"not_logged\": 3}\n"),
            std::string::npos);
  // The same runs are written again, so the most is all that differs between the two documents.
  fixture.given.top = 0;
  EXPECT_EQ(fixture.written(ReportFormat::json).find("\"rest\""), std::string::npos)
      << "no rest without a most";
}

struct PeriodCase {
  SummaryType type;
  // Where the hundred years begin that a year of two digits falls in: from 1950 on, 49 is 2049,
  // the last of them, and from 1980 on, 03 is 2003. With NO_FIRST_YEAR it becomes 19 and the
  // digits, so 03 is 1903.
  int first_year;
  const char* date;
  // The text as it stands in the document, with its indentation, so a quote in a year is escaped
  // once for JSON and once more for C++.
  const char* members;  // period, year and month
};

// The year and month repeat what the log's date says, even where it makes no sense, while the
// period must be a real one: month 13 or 00 gives a null period beside a year of 1949. Summaries
// by day, week and quarter have the period alone. A week belongs to the year its number counts in,
// so 01/01/00, a Saturday in 2000, is 1999-W52.
TEST(JsonReport, GivesThePeriodOnlyWhereTheSummaryHasOne) {
  const PeriodCase cases[] = {
      {SummaryType::Combined, NO_FIRST_YEAR, "1,/11/\"7",
       "\"period\": null,\n      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByYear, NO_FIRST_YEAR, "1,/11/\"7",
       "\"period\": null,\n      \"year\": \"19\\\"7\",\n      \"month\": null,\n"},
      {SummaryType::ByMonth, 1980, "1,/11/\"7",
       "\"period\": null,\n      \"year\": \"19\\\"7\",\n      \"month\": \"1,\",\n"},
      {SummaryType::ByYear, NO_FIRST_YEAR, "10/11/03",
       "\"period\": \"1903\",\n      \"year\": \"1903\",\n      \"month\": null,\n"},
      {SummaryType::ByYear, 1980, "10/11/03",
       "\"period\": \"2003\",\n      \"year\": \"2003\",\n      \"month\": null,\n"},
      {SummaryType::ByMonth, 1950, "03/14/49",
       "\"period\": \"2049-03\",\n      \"year\": \"2049\",\n      \"month\": \"03\",\n"},
      {SummaryType::ByMonth, NO_FIRST_YEAR, "13/14/49",
       "\"period\": null,\n      \"year\": \"1949\",\n      \"month\": \"13\",\n"},
      {SummaryType::ByMonth, NO_FIRST_YEAR, "00/14/49",
       "\"period\": null,\n      \"year\": \"1949\",\n      \"month\": \"00\",\n"},
      {SummaryType::Combined, 1980, "10/11/03",
       "\"period\": null,\n      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByDay, 1980, "03/05/03",
       "\"period\": \"2003-03-05\",\n      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByWeek, NO_FIRST_YEAR, "01/02/87",
       "\"period\": \"1987-W01\",\n      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByWeek, 1980, "01/01/00",
       "\"period\": \"1999-W52\",\n      \"year\": null,\n      \"month\": null,\n"},
      {SummaryType::ByQuarter, NO_FIRST_YEAR, "12/31/49",
       "\"period\": \"1949-Q4\",\n      \"year\": null,\n      \"month\": null,\n"},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.date);
    SummaryFixture fixture;
    fixture.type = c.type;
    fixture.first_year = c.first_year;
    fixture.run("A", c.date, 1, 1, 0);
    const std::string document = fixture.written(ReportFormat::json);
    // Runs from the section's opening brace to its rows, so the three members must come first, in
    // this order, with nothing between them.
    EXPECT_NE(document.find("    {\n      " + std::string(c.members) + "      \"rows\": [\n"),
              std::string::npos)
        << document;
  }
}

// The span of real dates, the entries that could not be placed, and
// what chose the entries and the lines, as given: a --sort of the name
// order is told from none.
TEST(JsonReport, SaysWhatChoseTheEntriesAndTheirSpan) {
  SummaryFixture fixture;
  fixture.run("A", "02/29/00", 1, 1, 0);
  // Set apart from the run's own date, to show that the span is written as the summary gives it,
  // with months and days filled up to two digits.
  fixture.earliest = {2000, 2, 29};
  fixture.latest = {2001, 1, 5};
  fixture.unplaced = 3;
  fixture.first_year = 1980;
  // Texts as given: UTF-8 where well-formed, else read as code page 437,
  // escaped as the log's names are; one longer than the writer's pieces.
  NameMatch match{};
  const std::string long_text(300, 'x');
  // The second and third text come out alike: C3 A9 is well-formed UTF-8 for an e with an acute
  // accent, while 82 alone is not, and is that same letter in code page 437.
  for (const char* text : {"Night \"Owl\"", "caf\xC3\xA9", "caf\x82", long_text.c_str()}) {
    ASSERT_TRUE(add_match_text(match, text));
  }
  fixture.given = {"2000-02", nullptr, &match, "calls", 5};
  EXPECT_NE(fixture.written(ReportFormat::json)
                .find("  \"last_date\": \"02/29/88\",\n"
                      "  \"earliest\": \"2000-02-29\",\n"
                      "  \"latest\": \"2001-01-05\",\n"
                      "  \"unplaced\": 3,\n"
                      "  \"selection\": {\"from\": \"2000-02\", \"to\": null, "
                      "\"first_year\": 1980, \"match\": [\"Night \\\"Owl\\\"\", "
                      "\"caf\xC3\xA9\", \"caf\xC3\xA9\", \"" +
                      long_text +
                      "\"], \"sort\": \"calls\", \"top\": 5},\n"
                      "  \"sections\": [\n"),
            std::string::npos);
  // A date of zeros stands for no real date and is written as null. The fixture is the one used
  // above, so its 3 unplaced entries stay.
  fixture.earliest = fixture.latest = {0, 0, 0};
  fixture.first_year = NO_FIRST_YEAR;
  // The top is left off here, and comes out as null rather than as 0.
  fixture.given = {nullptr, "1999", nullptr, "name"};
  EXPECT_NE(fixture.written(ReportFormat::json)
                .find("  \"earliest\": null,\n"
                      "  \"latest\": null,\n"
                      "  \"unplaced\": 3,\n"
                      "  \"selection\": {\"from\": null, \"to\": \"1999\", \"first_year\": null, "
                      "\"match\": [], \"sort\": \"name\", \"top\": null},\n"),
            std::string::npos);
}

// The key folds a to z, and nothing else, of the whole name.
TEST(JsonReport, GivesEachRowTheNameWithAToZFolded) {
  SummaryFixture fixture;
  // The signs next to the letters are there to catch a fold that only clears a bit: it would turn
  // ` into @ and { into [. The accented letters, bytes 82 and 81, stay small in the key. The 60
  // letters at the end make the name 81 bytes long, and the key must hold them all.
  fixture.run("Caf\x82 m\x81ller [az] `{@ " + std::string(60, 'x'), "10/11/87", 1, 1, 0);
  EXPECT_NE(
      fixture.written(ReportFormat::json)
          .find("\"key\": \"CAF\xC3\xA9 M\xC3\xBCLLER [AZ] `{@ " + std::string(60, 'X') + "\", "),
      std::string::npos);
}

TEST(JsonReport, EscapesControlsAndReadsUpperBytesAsTheCodePage) {
  SummaryFixture fixture;
  // The blank after \xFF is needed: the e of "end" is a hex digit and would otherwise be read as
  // part of the escape.
  fixture.run("\"q\" back\\slash \x01\x1F\x7F\t\x80\x82\xE1\xFF end", "10/11/87", 1, 1, 0);
  EXPECT_NE(fixture.written(ReportFormat::json)
                .find("{\"name\": \"\\\"q\\\" back\\\\slash \\u0001\\u001f\\u007f\\u0009"
                      "\xC3\x87\xC3\xA9\xC3\x9F\xC2\xA0 end\", "),
            std::string::npos);
}

// Plain text is put several bytes at a time: a byte to escape, and its
// neighbours that need nothing, stand at every place of names of lengths
// about a word's, in the name and, folded, in the key.
TEST(JsonReport, EscapesAByteWhereverItStandsInTheName) {
  // Each byte that needs work stands beside neighbours that need none, such as ! and # around the
  // quote, or [ and ] around the backslash, so a range test off by one fails. None is a letter, so
  // one escaped form serves for both name and key.
  const std::pair<char, const char*> cases[] = {
      {'\x1F', "\\u001f"}, {' ', " "},          {'!', "!"},           {'"', "\\\""},
      {'#', "#"},          {'[', "["},          {'\\', "\\\\"},       {']', "]"},
      {'~', "~"},          {'\x7F', "\\u007f"}, {'\x80', "\xC3\x87"}, {'\xFF', "\xC2\xA0"},
  };
  // Lengths below, at and just above eight bytes, then two words, and two words with seven bytes
  // over, so the byte falls in full words and in the remainder.
  for (const std::size_t length : {2u, 7u, 8u, 9u, 16u, 23u}) {
    // Stops before the last place, which keeps its z. Place 0 is included, so a blank that begins
    // a name must be kept.
    for (std::size_t place = 0; place + 1 < length; ++place) {
      for (const auto& [byte, escaped] : cases) {
        std::string name(length, 'm');
        name[length - 1] = 'z';  // no end blank, which the name loses
        std::string key(length, 'M');
        key[length - 1] = 'Z';
        name[place] = byte;
        const std::string shown = name.substr(0, place) + escaped + name.substr(place + 1);
        const std::string shown_key = key.substr(0, place) + escaped + key.substr(place + 1);
        // A fresh fixture for each byte and place, so the document holds just the one row looked
        // for.
        SummaryFixture fixture;
        fixture.run(name, "10/11/87", 1, 1, 0);
        EXPECT_NE(fixture.written(ReportFormat::json)
                      .find("{\"name\": \"" + shown + "\", \"key\": \"" + shown_key + "\", "),
                  std::string::npos)
            << "length " << length << ", byte " << static_cast<int>(byte) << " at " << place;
      }
    }
  }
}

// Goes through the reading of a log instead of a summary built by hand: the text holds a line but
// no entry, and this still counts as a report written. The first and last date are then empty
// strings, while the real dates are null.
TEST(JsonReport, ALogWithoutEntriesHasNoSectionsAndZeroTotals) {
  const std::pair<SummaryType, const char*> cases[] = {
      {SummaryType::Combined, "combined"},
      {SummaryType::ByYear, "year"},
      {SummaryType::ByMonth, "month"},
  };
  for (const auto& [type, name] : cases) {
    FakeHost fake;
    Summarised summarised = summarise_log(fake, "no entry here\r\n", type, ReportFormat::json);
    // Ends the test here if nothing was written, before the text is compared.
    ASSERT_TRUE(summarised.written);
    EXPECT_EQ(summarised.report, std::string("{\n  \"summary\": \"") + name +
                                     "\",\n  \"first_date\": \"\",\n  \"last_date\": \"\",\n"
                                     "  \"earliest\": null,\n  \"latest\": null,\n"
                                     "  \"unplaced\": 0,\n  \"selection\": {\"from\": null, "
                                     "\"to\": null, \"first_year\": null, \"match\": [], "
                                     "\"sort\": null, \"top\": null},\n"
                                     "  \"sections\": [],\n"
                                     "  \"totals\": {\"calls\": 0, \"seconds\": 0, "
                                     "\"not_logged\": 0}\n}\n");
  }
}

}  // namespace
}  // namespace callsum
