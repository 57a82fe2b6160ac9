#include "report/log_gathering.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "calllog/name_match.h"
#include "fake_platform.h"
#include "report_fixture.h"

namespace callsum {
namespace {

// A log of a little over `size` bytes (four parts' worth unless given)
// of lines of every kind: calls of a few names, with CR LF and bare line
// feeds, lines longer than a piece that hold calls further on, headings,
// short lines, and dates that cannot be placed; with a Ctrl-Z somewhere
// when `ctrl_z` is set.
std::string log_of_many_kinds(std::mt19937& random, bool ctrl_z,
                              std::size_t size = 4 * SMALLEST_PART + 1000) {
  const char* const names[] = {"ALICE 555", "alice 555", "BOB 555-0102", "CAROL KING 555-0001",
                               "DAN"};
  const char* const dates[] = {"01/02/88", "12/31/87", "06/15/88", "1 /02/88", "13/00/89"};
  std::string log;
  while (log.size() < size) {
    std::string line;
    switch (random() % 6) {
      case 0:
        line = "No carrier";
        break;
      case 1:
        line = std::string(60, ' ') + "ONLINE  OFFLINE  ELAPSED";
        break;
      case 2:
        line = std::string(250 + random() % 20, 'x') +
               call_line(names[random() % 5], dates[random() % 5], "10:00:00", "10:05:00");
        break;
      default:
        line = call_line(names[random() % 5], dates[random() % 5], "09:00:00",
                         random() % 7 == 0 ? "  :  :  " : "09:10:30");
    }
    log += line + (random() % 3 == 0 ? "\n" : "\r\n");
  }
  if (ctrl_z) log[random() % log.size()] = 26;
  return log;
}

struct Parted {
  Summarised summarised;
  int reads_at;
};

// On `processors`, or in one pass where that is 0.
Parted summarise_in_parts(const std::string& log, SummaryType type, int processors,
                          EntrySelection selection) {
  FakeHost fake;
  fake.processors = std::max(processors, 1);
  if (processors == 0) fake.smallest_part = log.size() + 1;
  Parted parted{summarise_log(fake, log, type, ReportFormat::text, selection), fake.reads_at};
  EXPECT_EQ(fake.reserved_bytes, 0u);
  EXPECT_EQ(fake.open_files, 0);
  return parted;
}

// Whatever the number of parts and wherever their ends fall, the report
// and the counts are those of one pass.
TEST(GatherLog, PartsReadAtOnceGiveTheReportOfOnePass) {
  std::mt19937 random{2026};
  GivenDate from = parse_given_date("1988", NO_FIRST_YEAR);
  NameMatch match{};
  ASSERT_TRUE(add_match_text(match, "Alice"));
  ASSERT_TRUE(add_match_text(match, "king"));
  const EntrySelection selections[] = {
      {{}, true}, {window_of(&from, nullptr), true}, {window_of(&from, nullptr), true, &match}};
  for (int round = 0; round < 9; ++round) {
    const std::string log = log_of_many_kinds(random, round % 2 == 1);
    const auto type = static_cast<SummaryType>(round % 3);
    const EntrySelection selection = selections[round / 3];
    SCOPED_TRACE("round " + std::to_string(round));
    const Parted one = summarise_in_parts(log, type, 0, selection);
    ASSERT_TRUE(one.summarised.written);
    EXPECT_EQ(one.reads_at, 0);
    for (int processors : {1, 2, 3, 4, 16}) {
      SCOPED_TRACE(std::to_string(processors) + " processors");
      const Parted parts = summarise_in_parts(log, type, processors, selection);
      ASSERT_TRUE(parts.summarised.written);
      // The combined summary on one processor is read in one pass.
      EXPECT_EQ(parts.reads_at > 0, processors > 1 || type != SummaryType::Combined);
      EXPECT_EQ(parts.summarised.report, one.summarised.report);
      EXPECT_EQ(parts.summarised.tally.taken, one.summarised.tally.taken);
      EXPECT_EQ(parts.summarised.tally.unplaced, one.summarised.tally.unplaced);
    }
  }
}

// Every number of parts a host may take, wherever the lines the parts'
// ends fall in: the report is that of one pass, on as many processors as
// there are parts or fewer.
TEST(GatherLog, EveryPartCountGivesTheReportOfOnePass) {
  std::mt19937 random{2030};
  const std::string log = log_of_many_kinds(random, true, 3000);
  const EntrySelection every{{}, true};
  FakeHost whole;
  const Summarised one = summarise_log(whole, log, SummaryType::ByMonth, ReportFormat::text, every);
  ASSERT_TRUE(one.written);
  for (int count = 2; count <= MOST_PARTS; ++count) {
    for (int processors : {MOST_PARTS, 3}) {
      SCOPED_TRACE(std::to_string(count) + " parts, " + std::to_string(processors) + " processors");
      FakeHost fake;
      fake.processors = processors;
      fake.smallest_part = log.size() / static_cast<std::uint64_t>(count);
      const Summarised parts =
          summarise_log(fake, log, SummaryType::ByMonth, ReportFormat::text, every);
      const int expected = processors < count ? count - count % processors : count;
      EXPECT_EQ(fake.tasks_run, expected);
      EXPECT_EQ(fake.workers_asked, std::min(processors, expected));
      EXPECT_EQ(parts.report, one.report);
    }
  }
}

// One part for each smallest part the log holds, at least one, at most
// MOST_PARTS; where the processors are fewer, a multiple of them by
// period, and one for each of them combined.
TEST(GatherLog, PartCounts) {
  struct Case {
    std::uint64_t bytes;
    int processors;
    std::uint64_t smallest_part;
    SummaryType type;
    int parts;
  };
  constexpr SummaryType M = SummaryType::ByMonth;
  constexpr SummaryType C = SummaryType::Combined;
  const Case cases[] = {
      {0, 4, SMALLEST_PART, M, 1},
      {SMALLEST_PART - 1, 4, SMALLEST_PART, M, 1},
      {2 * SMALLEST_PART + 5, 4, SMALLEST_PART, M, 2},
      {100 * SMALLEST_PART, 4, SMALLEST_PART, M, MOST_PARTS},
      {100 * SMALLEST_PART, 64, SMALLEST_PART, M, MOST_PARTS},
      {100 * SMALLEST_PART, 9, SMALLEST_PART, SummaryType::ByDay, 9},
      {100 * SMALLEST_PART, 6, SMALLEST_PART, SummaryType::ByYear, 12},
      {11 * SMALLEST_PART, 3, SMALLEST_PART, SummaryType::ByWeek, 9},
      {5, 16, 1, M, 5},
      {5, 1, 1, M, 5},
      {100 * SMALLEST_PART, 4, SMALLEST_PART, C, 4},
      {100 * SMALLEST_PART, 64, SMALLEST_PART, C, MOST_PARTS},
      {3 * SMALLEST_PART, 16, SMALLEST_PART, C, 3},
      {5, 1, 1, C, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(part_count(c.bytes, c.processors, c.smallest_part, c.type), c.parts)
        << c.bytes << " bytes, " << c.processors << " processors";
  }
}

// Where memory runs short for the parts, the log is read again in one
// pass, and only where that fails too is memory short.
TEST(GatherLog, WhereMemoryRunsShortForThePartsOnePassReadsTheLog) {
  std::string log;
  for (int i = 0; i < 2000; ++i) {
    log +=
        call_line("CALLER " + std::to_string(i % 100), "03/04/89", "10:00:00", "10:01:02") + "\r\n";
  }
  const EntrySelection every{{}, true};
  FakeHost whole;
  const Summarised one =
      summarise_log(whole, log, SummaryType::Combined, ReportFormat::text, every);
  ASSERT_TRUE(one.written);
  FakeHost counted;
  counted.processors = 8;
  counted.smallest_part = 1;
  const int reserves = reserves_of_gathering(counted, log, SummaryType::Combined, every);
  ASSERT_EQ(counted.tasks_run, 8);
  for (int n = 1; n <= reserves; ++n) {
    SCOPED_TRACE("reserve " + std::to_string(n) + " fails");
    FakeHost fake;
    fake.processors = 8;
    fake.smallest_part = 1;
    fake.fail_reserve_call = n;
    const Summarised got =
        summarise_log(fake, log, SummaryType::Combined, ReportFormat::text, every);
    EXPECT_TRUE(got.written);
    EXPECT_EQ(got.report, one.report);
    EXPECT_EQ(got.tally.taken, one.tally.taken);
  }
  // No memory at all: the one pass fails too, and says so.
  FakeHost none;
  none.processors = 8;
  none.smallest_part = 1;
  none.largest_reserve = 0;
  const Summarised got = summarise_log(none, log, SummaryType::Combined, ReportFormat::text, every);
  EXPECT_FALSE(got.read);
  EXPECT_EQ(none.tasks_run, 8) << "tried in parts first";
  EXPECT_EQ(none.reserved_bytes, 0u);
  EXPECT_EQ(none.open_files, 0);
}

// Only every entry is read in parts: the first 8000 are the first 8000
// of one pass, and a pipe is read in one.
TEST(GatherLog, TheFirst8000AndPipesAreReadInOnePass) {
  std::mt19937 random{2027};
  const std::string log = log_of_many_kinds(random, false);
  FakeHost first;
  first.processors = 4;
  summarise_log(first, log, SummaryType::ByMonth);
  EXPECT_EQ(first.reads_at, 0);
  FakeHost pipe;
  pipe.processors = 4;
  pipe.files_are_pipes = true;
  Summarised from_pipe =
      summarise_log(pipe, log, SummaryType::ByMonth, ReportFormat::text, EntrySelection{{}, true});
  EXPECT_TRUE(from_pipe.written);
  EXPECT_EQ(pipe.reads_at, 0);
}

TEST(GatherLog, AReadErrorInAnyPartFailsTheWhole) {
  std::mt19937 random{2028};
  const std::string log = log_of_many_kinds(random, false);
  for (long at :
       {1000L, static_cast<long>(2 * SMALLEST_PART) + 17, static_cast<long>(log.size()) - 5}) {
    SCOPED_TRACE(at);
    FakeHost fake;
    fake.processors = 4;
    fake.read_error_after = at;
    Summarised read = summarise_log(fake, log, SummaryType::Combined, ReportFormat::text,
                                    EntrySelection{{}, true});
    EXPECT_FALSE(read.read);
    EXPECT_EQ(fake.reserved_bytes, 0u);
    EXPECT_EQ(fake.open_files, 0);
  }
}

// Past a Ctrl-Z nothing counts, a failing read either: the parts give
// what one pass gives, which never reads there.
TEST(GatherLog, AReadErrorPastACtrlZIsNoFailure) {
  std::mt19937 random{2029};
  std::string log = log_of_many_kinds(random, false);
  log[SMALLEST_PART / 2] = 26;
  const std::string expected = "\r\nSummary of Telvane call log";
  for (int processors : {1, 4}) {
    SCOPED_TRACE(processors);
    FakeHost fake;
    fake.processors = processors;
    fake.read_error_after = static_cast<long>(2 * SMALLEST_PART);
    Summarised read = summarise_log(fake, log, SummaryType::Combined, ReportFormat::text,
                                    EntrySelection{{}, true});
    EXPECT_TRUE(read.written);
    EXPECT_EQ(read.report.compare(0, expected.size(), expected), 0);
    FakeHost whole;
    Summarised without_error = summarise_log(whole, log, SummaryType::Combined, ReportFormat::text,
                                             EntrySelection{{}, true});
    EXPECT_EQ(read.report, without_error.report);
  }
}

struct Totals {
  long long calls = -1;
  long long seconds = -1;
  long long not_logged = -1;
};

// The grand totals that close a JSON report.
Totals grand_totals(const std::string& json) {
  Totals totals;
  const std::size_t at = json.rfind("\"totals\": ");
  if (at != std::string::npos) {
    std::sscanf(json.c_str() + at,
                "\"totals\": {\"calls\": %lld, \"seconds\": %lld, \"not_logged\": %lld",
                &totals.calls, &totals.seconds, &totals.not_logged);
  }
  return totals;
}

Totals window_totals(const std::string& log, const GivenDate* from, const GivenDate* to) {
  FakeHost fake;
  Summarised summarised = summarise_log(fake, log, SummaryType::Combined, ReportFormat::json,
                                        EntrySelection{window_of(from, to), true});
  EXPECT_TRUE(summarised.written);
  return grand_totals(summarised.report);
}

std::string two_places(unsigned value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// --to X and --from the next year, month or day of X part random logs of
// placeable dates: their calls, seconds and calls not logged add up to
// the whole log's.
TEST(GatherLog, AWindowSplitAtAnyDateAddsUpToTheWholeLog) {
  std::mt19937 random{1999};
  for (int round = 0; round < 60; ++round) {
    std::string log;
    for (int i = 0; i < 200; ++i) {
      const auto draw = [&random](unsigned below) {
        return static_cast<unsigned>(random() % below);
      };
      const std::string date =
          two_places(draw(14)) + "/" + two_places(draw(33)) + "/" + two_places(85 + draw(6));
      log += call_line(i % 3 ? "ALICE" : "BOB", date, "09:00:00",
                       i % 11 ? "09:0" + std::to_string(i % 10) + ":00" : "  :  :  ") +
             "\r\n";
    }
    const int year = 1985 + static_cast<int>(random() % 6);
    const int month = 1 + static_cast<int>(random() % 12);
    const int day = 1 + static_cast<int>(random() % 27);
    const std::string y = std::to_string(year);
    const std::string m = y + "-" + two_places(static_cast<unsigned>(month));
    const std::string d = m + "-" + two_places(static_cast<unsigned>(day));
    const std::string next_m = month == 12 ? std::to_string(year + 1) + "-01"
                                           : y + "-" + two_places(static_cast<unsigned>(month + 1));
    const std::string pairs[3][2] = {{y, std::to_string(year + 1)},
                                     {m, next_m},
                                     {d, m + "-" + two_places(static_cast<unsigned>(day + 1))}};
    const Totals whole = window_totals(log, nullptr, nullptr);
    for (const auto& pair : pairs) {
      SCOPED_TRACE(pair[0] + " | " + pair[1]);
      const GivenDate to = parse_given_date(pair[0].c_str(), NO_FIRST_YEAR);
      const GivenDate from = parse_given_date(pair[1].c_str(), NO_FIRST_YEAR);
      const Totals before = window_totals(log, nullptr, &to);
      const Totals after = window_totals(log, &from, nullptr);
      EXPECT_EQ(before.calls + after.calls, whole.calls);
      EXPECT_EQ(before.seconds + after.seconds, whole.seconds);
      EXPECT_EQ(before.not_logged + after.not_logged, whole.not_logged);
    }
  }
}

// Names in case variants, two that agree in their first 50 characters,
// and the line of each in the log.
const char* const MATCH_NAMES[] = {
    "NIGHT OWL BBS  555-0110",
    "Night Owl BBS  555-0110",
    "night owl bbs  555-0111",
    "OWLS NEST  555-4242",
    "Harbor Lights BBS  555-0142",
    "A BOARD WHOSE NAME GOES ON PAST ITS FIFTIETH PLACE OWL  555-0170",
    "A BOARD WHOSE NAME GOES ON PAST ITS FIFTIETH PLACE BAT  555-0171",
    "Crystal Cave  555-0166",
};

// The log's lines of the names numbered in `names`, in turn, over two
// years, between lines that hold no call.
std::string log_of_names(const std::vector<int>& names) {
  const char* const dates[] = {"11/30/87", "01/02/88", "12/31/87", "02/29/88", "11/01/87"};
  std::string log = "Connected at 2400\r\n";
  for (int i = 0; i < 40; ++i) {
    for (int name : names) {
      log += call_line(MATCH_NAMES[name], dates[(i + name) % 5], "10:00:00",
                       i % 7 == name ? "  :  :  " : "10:0" + std::to_string(name) + ":30") +
             "\r\n";
    }
    log += "No carrier\r\n";
  }
  return log;
}

struct NamesCase {
  std::vector<const char*> texts;
  std::vector<int> kept;  // the names whose lines the log keeps
};

// Whatever --match keeps, the report is that of the log with the lines of
// every other name taken out, in every format and summary.
TEST(GatherLog, AMatchGivesTheReportOfTheLogOfTheNamesItHolds) {
  ASSERT_EQ(std::string(MATCH_NAMES[5]).compare(0, 50, MATCH_NAMES[6], 50), 0);
  const NamesCase cases[] = {
      {{"owl"}, {0, 1, 2, 3, 5}},
      {{"Owl BBS"}, {0, 1, 2}},
      {{"555-011"}, {0, 1, 2}},
      {{"CE OWL"}, {5}},  // the 48th to 53rd characters
      {{"cave", "0142"}, {4, 7}},
      {{"owl", "nest", "OWLS"}, {0, 1, 2, 3, 5}},
      {{"zebra"}, {}},
      {{"5-0110 "}, {0, 1}},
  };
  const std::string log = log_of_names({0, 1, 2, 3, 4, 5, 6, 7});
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    NameMatch match{};
    for (const char* text : c.texts) ASSERT_TRUE(add_match_text(match, text));
    for (int t = 0; t < 3; ++t) {
      for (ReportFormat format : {ReportFormat::text, ReportFormat::csv, ReportFormat::json}) {
        const auto type = static_cast<SummaryType>(t);
        FakeHost fake;
        const Summarised matched =
            summarise_log(fake, log, type, format, EntrySelection{{}, false, &match});
        FakeHost by_hand;
        const Summarised expected = summarise_log(by_hand, log_of_names(c.kept), type, format);
        ASSERT_TRUE(matched.written);
        EXPECT_EQ(matched.report, expected.report);
        EXPECT_EQ(matched.tally.taken, 40 * static_cast<int>(c.kept.size()));
      }
    }
  }
}

// The match comes before the first 8000: those are the first 8000 of the
// names matched, and only entries of theirs count as left out.
TEST(GatherLog, AMatchChoosesTheEntriesBeforeTheFirst8000) {
  std::string log;
  for (int i = 0; i < 250; ++i) log += log_of_names({4, 7, 0, 4});
  NameMatch match{};
  ASSERT_TRUE(add_match_text(match, "harbor"));
  FakeHost fake;
  const Summarised matched = summarise_log(fake, log, SummaryType::ByMonth, ReportFormat::text,
                                           EntrySelection{{}, false, &match});
  EXPECT_EQ(matched.tally.taken, MAX_ENTRIES);
  EXPECT_EQ(matched.tally.left_out, 2 * 250 * 40 - MAX_ENTRIES);
  std::string harbor;
  for (int i = 0; i < 250; ++i) harbor += log_of_names({4, 4});
  FakeHost by_hand;
  EXPECT_EQ(matched.report, summarise_log(by_hand, harbor, SummaryType::ByMonth).report);
}

}  // namespace
}  // namespace callsum
