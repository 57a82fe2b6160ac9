/*
 * Runs tables of argument lists through read_command_line and compares the CommandLine that comes
 * back with the fields each row expects. Every row is read afresh through the helper read, so no
 * state passes from one case to the next. Refusals are compared as whole messages, and an empty
 * message means the line is accepted. Rows with several faults fix which one is told, since a
 * CommandLine holds a single refusal.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace callsum {
namespace {

// Takes the list by value so that the program name can be put in front, as argv[0], without
// touching the caller's table. The vector is gone on return, but the tests fill it with string
// literals, so a pointer kept in the result, such as type.text, can still be read.
CommandLine read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "callsum");
  // Unlike the argv of main, this array has no null pointer after its last element: argc alone
  // bounds the reading.
  return read_command_line(static_cast<int>(arguments.size()), arguments.data());
}

struct FormatCase {
  const char* what;
  std::vector<const char*> arguments;
  ReportFormat format;
  std::string refusal;
};

TEST(ReadCommandLine, SettlesOneFormat) {
  // Options stop at "--", so in "--json -- --csv" the last argument is the log's name and only one
  // format is given.
  const FormatCase cases[] = {
      {"none is text", {"calls.log", "c", "out.txt"}, ReportFormat::text, ""},
      {"--csv", {"--csv"}, ReportFormat::csv, ""},
      {"--json after the names", {"calls.log", "c", "out.txt", "--json"}, ReportFormat::json, ""},
      {"a format twice is one", {"--html", "calls.log", "--html"}, ReportFormat::html, ""},
      {"a format after -- is a name", {"--json", "--", "--csv"}, ReportFormat::json, ""},
      {"three name the first two of --csv, --json, --html",
       {"--html", "--json", "--csv"},
       ReportFormat::text,
       "--csv and --json cannot be used together"},
      {"an unknown option is told first",
       {"--csv", "--json", "--x"},
       ReportFormat::text,
       "unknown option '--x'"},
      {"two formats are told before a date",
       {"--from", "x", "--json", "--csv"},
       ReportFormat::text,
       "--csv and --json cannot be used together"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = read(c.arguments);
    // The format is checked on refused lines too: with "--csv --json" it has to stay at text, not
    // at either of the two.
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(std::string(line.refusal), c.refusal);
  }
}

struct TypeCase {
  const char* what;
  std::vector<const char*> arguments;
  TypeGiven given;
  // Combined, the default of TypeArgument, is also what rows expect where no type is chosen, so
  // given has to be looked at before type.
  SummaryType type;
  const char* text;  // null: not given
};

// Written out in full here, so a change of wording in the refusal has to be made in this test as
// well. It lists six letters where the menu offers three.
const char TYPE_REFUSAL[] = "summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)";

// TYPE is judged where it is read: the dialogue and the checks before it
// take the judgement, and a refused argument keeps its text.
TEST(ReadCommandLine, SettlesTheSummaryType) {
  // TYPE is the second name once options are set aside: "--csv calls.log --all Combined" gives
  // calls.log, then Combined. Only the first character chooses, so "Weeks" is W, by week, while
  // "--csv" after "--" begins with "-" and is refused. An empty argument counts as given and is
  // refused, not taken as absent.
  const TypeCase cases[] = {
      {"no names", {"--all"}, TypeGiven::none, SummaryType::Combined, nullptr},
      {"the log alone", {"calls.log"}, TypeGiven::none, SummaryType::Combined, nullptr},
      {"by its first letter",
       {"calls.log", "year", "out.txt"},
       TypeGiven::chosen,
       SummaryType::ByYear,
       "year"},
      {"in any case", {"calls.log", "m"}, TypeGiven::chosen, SummaryType::ByMonth, "m"},
      {"by day", {"calls.log", "d", "-"}, TypeGiven::chosen, SummaryType::ByDay, "d"},
      {"by week", {"calls.log", "Weeks"}, TypeGiven::chosen, SummaryType::ByWeek, "Weeks"},
      {"by quarter", {"calls.log", "q"}, TypeGiven::chosen, SummaryType::ByQuarter, "q"},
      {"among options",
       {"--csv", "calls.log", "--all", "Combined"},
       TypeGiven::chosen,
       SummaryType::Combined,
       "Combined"},
      {"a name after --",
       {"calls.log", "--", "--csv"},
       TypeGiven::refused,
       SummaryType::Combined,
       "--csv"},
      {"another letter",
       {"calls.log", "x", "out.txt"},
       TypeGiven::refused,
       SummaryType::Combined,
       "x"},
      {"empty", {"calls.log", ""}, TypeGiven::refused, SummaryType::Combined, ""},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = read(c.arguments);
    EXPECT_EQ(line.type.given, c.given);
    EXPECT_EQ(line.type.type, c.type);
    // Null and the empty string mean different things here: null is no TYPE at all, "" is a TYPE
    // given empty. The second branch compares characters, not addresses.
    if (c.text == nullptr) {
      EXPECT_EQ(line.type.text, nullptr);
    } else {
      EXPECT_STREQ(line.type.text, c.text);
    }
    // A reason goes with a refused type alone; for none and for chosen the pointer must be null.
    if (c.given == TypeGiven::refused) {
      EXPECT_STREQ(line.type.refusal, TYPE_REFUSAL);
    } else {
      EXPECT_EQ(line.type.refusal, nullptr);
    }
  }
}

struct MatchCase {
  const char* what;
  std::vector<const char*> arguments;
  // The texts expected even when the line is refused: "--match=" still adds an empty text to the
  // list, while a "--match" with nothing after it adds none.
  std::vector<std::string> texts;
  std::string refusal;
};

TEST(ReadCommandLine, KeepsEveryTextOfMatchInOrder) {
  // The argument after "--match" is taken whatever it looks like, so "--match --csv" looks for the
  // text "--csv" and sets no format.
  const MatchCase cases[] = {
      {"none", {"calls.log", "c", "out.txt"}, {}, ""},
      {"the next argument", {"--match", "heron", "calls.log"}, {"heron"}, ""},
      {"after =, with its blanks", {"--match= Owl BBS"}, {" Owl BBS"}, ""},
      {"given twice, both", {"--match=owl", "calls.log", "--match", "CAVE"}, {"owl", "CAVE"}, ""},
      {"the next argument even when it is an option", {"--match", "--csv"}, {"--csv"}, ""},
      {"an empty text",
       {"--match", "owl", "--match="},
       {"owl", ""},
       "empty text for --match: give a part of the names to summarise"},
      {"an empty next argument",
       {"--match", "", "calls.log"},
       {""},
       "empty text for --match: give a part of the names to summarise"},
      {"a missing text", {"calls.log", "--match"}, {}, "option '--match' needs a text"},
      {"a bad date is told first",
       {"--match=", "--from", "x"},
       {""},
       "invalid date 'x' for --from: give YYYY, YYYY-MM or YYYY-MM-DD of 1900 to 1999, or other "
       "years with --first-year"},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = read(c.arguments);
    std::vector<std::string> texts;
    for (int t = 0; t < line.match.count; ++t) {
      // Built from pointer and length, so a wrong length fails as surely as a wrong text: " Owl
      // BBS" must come back with 8 characters, its leading blank included.
      texts.emplace_back(line.match.texts[t].text, line.match.texts[t].length);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(std::string(line.refusal), c.refusal);
  }
}

TEST(ReadCommandLine, TakesAtMost32TextsOfMatch) {
  std::vector<const char*> arguments;
  // Each round adds two arguments, the option and its text. The full number allowed must pass
  // before one more is tried, which pins the limit from both sides.
  for (int i = 0; i < MOST_MATCH_TEXTS; ++i) arguments.insert(arguments.end(), {"--match", "x"});
  // The refusal is an array inside the returned object, which lives only until this comparison
  // ends; a pointer to it must not be kept for later.
  EXPECT_STREQ(read(arguments).refusal, "");
  // The extra text uses the "=" form, so both spellings have to count towards the same limit.
  arguments.push_back("--match=y");
  EXPECT_STREQ(read(arguments).refusal, "option '--match' is given more than 32 times");
}

struct LinesCase {
  const char* what;
  std::vector<const char*> arguments;
  RunSort sort;
  // The expected count of lines, where 0 means no limit; that is why "--top 0" is refused and not
  // read as every line.
  std::size_t top;
  std::string refusal;
};

// Both tails begin with the quote that closes the value: "invalid order 'x" + ORDERS reads
// "invalid order 'x' for --sort: give time, calls or name".
const std::string ORDERS = "' for --sort: give time, calls or name";
const std::string COUNTS = "' for --top: give a whole number from 1";

TEST(ReadCommandLine, SettlesTheOrderAndTheCountOfLines) {
  // Values are judged only after the last of each is known: "--sort x" and "--top 0" do no harm
  // when "--sort calls" and "--top 3" follow. A count of 30 digits, too large for a 64-bit size_t,
  // is held at SIZE_MAX / 100, neither wrapped round nor refused. In "--top -- calls.log" the "--"
  // is used up as the count, so it does not end the options.
  const LinesCase cases[] = {
      {"neither", {"calls.log", "c", "out.txt"}, RunSort::name, 0, ""},
      {"each as the next argument", {"--sort", "time", "--top", "5"}, RunSort::time, 5, ""},
      {"each after =", {"--sort=calls", "--top=12"}, RunSort::calls, 12, ""},
      {"the last of each stands",
       {"--sort", "x", "--top", "0", "--sort=name", "--top", "3", "--sort", "calls"},
       RunSort::calls,
       3,
       ""},
      {"leading zeros", {"--top", "007"}, RunSort::name, 7, ""},
      {"a count past any log's lines stands as the largest",
       {"--top", "123456789012345678901234567890"},
       RunSort::name,
       SIZE_MAX / 100,
       ""},
      {"another word", {"--sort", "seconds"}, RunSort::name, 0, "invalid order 'seconds" + ORDERS},
      {"a word in capitals", {"--sort=TIME"}, RunSort::name, 0, "invalid order 'TIME" + ORDERS},
      {"an empty word", {"--sort="}, RunSort::name, 0, "invalid order '" + ORDERS},
      {"zero", {"--top", "0"}, RunSort::name, 0, "invalid count '0" + COUNTS},
      {"all zeros", {"--top=000"}, RunSort::name, 0, "invalid count '000" + COUNTS},
      {"negative", {"--top", "-3"}, RunSort::name, 0, "invalid count '-3" + COUNTS},
      {"signed", {"--top", "+3"}, RunSort::name, 0, "invalid count '+3" + COUNTS},
      {"no number", {"--top", "ten"}, RunSort::name, 0, "invalid count 'ten" + COUNTS},
      {"a number and more", {"--top", "5x"}, RunSort::name, 0, "invalid count '5x" + COUNTS},
      {"a fraction", {"--top", "2.5"}, RunSort::name, 0, "invalid count '2.5" + COUNTS},
      {"empty", {"--top="}, RunSort::name, 0, "invalid count '" + COUNTS},
      {"the order is told before the count",
       {"--top", "0", "--sort", "x"},
       RunSort::name,
       0,
       "invalid order 'x" + ORDERS},
      {"a date is told before both",
       {"--sort", "x", "--from", "y"},
       RunSort::name,
       0,
       "invalid date 'y' for --from: give YYYY, YYYY-MM or YYYY-MM-DD of 1900 to 1999, or "
       "other years with --first-year"},
      {"an empty --match is told before both",
       {"--sort", "x", "--match="},
       RunSort::name,
       0,
       "empty text for --match: give a part of the names to summarise"},
      {"a missing order",
       {"--sort"},
       RunSort::name,
       0,
       "option '--sort' needs time, calls or name"},
      {"a missing count", {"--top"}, RunSort::name, 0, "option '--top' needs a count"},
      {"the next argument is the value even when it is --",
       {"--top", "--", "calls.log"},
       RunSort::name,
       0,
       "invalid count '--" + COUNTS},
      {"names matched exactly", {"--topmost"}, RunSort::name, 0, "unknown option '--topmost'"},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = read(c.arguments);
    EXPECT_EQ(std::string(line.refusal), c.refusal);
    // After a refusal the order and count are not compared, so the name and 0 in those rows only
    // fill the fields and promise nothing about the result.
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(line.run_sort, c.sort);
    EXPECT_EQ(line.top_count, c.top);
  }
}

}  // namespace
}  // namespace callsum
