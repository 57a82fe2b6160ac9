/*
 * Checks the way from a log entry to a written report in steps: reading the times, ordering the
 * entries, gathering them into runs, and writing headings and total lines. The grouping is held
 * against a plain model, a stable sort of all entries cut into runs by run_change, on random
 * entries read into one table or several. The last tests take whole logs through a fake host,
 * which counts reserved bytes and open files and can make a reservation, a write or the closing
 * fail. A CallEntry only points to its text, so the strings here must outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "report/call_groups.h"
#include "report/call_time.h"
#include "report/entry_order.h"
#include "report/text_report.h"
#include "report_fixture.h"
#include "summary_fixture.h"
#include "test_texts.h"

namespace callsum {
namespace {

constexpr int D = 47;  // where call_line puts the date

struct DigitCase {
  const char* chars;
  int value;
  // True where a character is no digit, which is the opposite of the digits flag it is compared
  // with.
  bool bad;
};

TEST(TwoDigitValue, ReadsLikeTextToIntegerAndFlagsNonDigits) {
  // The value is read as far as it goes even when the flag says it is no proper number: blanks and
  // tabs in front are passed over, a sign is taken, and reading stops at the first other
  // character, so "1a" gives 1 and "ab" gives 0. Whoever needs two real digits must look at the
  // flag, not the value.
  const DigitCase cases[] = {
      {"00", 0, false}, {"59", 59, false}, {"99", 99, false}, {" 5", 5, true},
      {"\t8", 8, true}, {"5 ", 5, true},   {"-1", -1, true},  {"+7", 7, true},
      {"1a", 1, true},  {"ab", 0, true},   {"--", 0, true},   {"  ", 0, true},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.chars);
    TwoDigits read = two_digit_value(c.chars);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.digits, !c.bad);
  }
}

struct TimingCase {
  const char* what;
  std::string text;
  // 0 wherever the call is not logged.
  std::int32_t seconds;
  bool logged;
};

TEST(CallSeconds, TimesACallFromItsOnLineAndOffLineFields) {
  const std::string alice = call_line("ALICE", "03/14/87", "09:15:02", "09:47:30");
  // An off-line time before the on-line time gets one day added, and only one: 23:59:00 to
  // 00:01:30 is 90 - 86340 + 86400 = 150, while 99:00:00 to 00:00:00 is -356400 + 86400 = -270000
  // and stays negative. Minutes are not held below 60, so 00:75:00 counts as 4500 seconds and
  // 02:00:00 is 2700 later. The last digit stands 25 characters after the date's first, which is
  // why the last case cuts there.
  const TimingCase cases[] = {
      {"an ordinary call", alice, 1948, true},
      {"past midnight", call_line("A", "03/14/87", "23:59:00", "00:01:30"), 150, true},
      {"identical times", call_line("A", "03/14/87", "10:00:00", "10:00:00"), 0, true},
      {"fields checked for digits only", call_line("A", "03/14/87", "00:75:00", "02:00:00"), 2700,
       true},
      {"on-line a day after off-line", call_line("A", "03/14/87", "99:00:00", "00:00:00"), -270000,
       true},
      {"off-line time blank", call_line("A", "03/14/87", "09:15:02", "        "), 0, false},
      {"a letter among the digits", call_line("A", "03/14/87", "09:15:0x", "09:47:30"), 0, false},
      {"a blank among the digits", call_line("A", "03/14/87", "09:15:02", "09:4 :30"), 0, false},
      {"a line too short for the off-line time", alice.substr(0, D + 20), 0, false},
      {"the last digit beyond the line feed", alice.substr(0, D + 25) + "\n0", 0, false},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Readable past its terminator, as the reader's texts are.
    const std::string readable = c.text + '\0' + std::string(ENTRY_READ_PAST, '9');
    // The bytes behind the terminator are nines, so a reader that went past the end of a short
    // line would find digits there and could take the call for a timed one.
    CallTime time = call_seconds(CallEntry{readable.c_str(), D});
    EXPECT_EQ(time.seconds, c.seconds);
    EXPECT_EQ(time.logged, c.logged);
  }
}

// A text that ends anywhere in its times, at a line feed or a NUL, with
// digits after its end, is not timed.
TEST(CallSeconds, ATextEndedInsideItsTimesIsNotTimed) {
  const std::string alice = call_line("A", "03/14/87", "09:15:02", "09:47:30");
  // Every cut from the first character of the on-line time up to the last digit of the off-line
  // time, each of which leaves at least one digit missing.
  for (int end = D + ON_LINE_AT; end < D + TIMES_END; ++end) {
    for (char ending : {'\n', '\0'}) {
      SCOPED_TRACE(std::to_string(end) + (ending == '\n' ? ", line feed" : ", NUL"));
      const std::string cut = alice.substr(0, static_cast<std::size_t>(end)) + ending + "99:99:99" +
                              std::string(ENTRY_READ_PAST, '9');
      const CallTime time = call_seconds(CallEntry{cut.c_str(), D});
      EXPECT_FALSE(time.logged);
      // No part of a time is used alone: even with the on-line time whole, the call adds nothing.
      EXPECT_EQ(time.seconds, 0);
    }
  }
  // The other side of the limit: a line feed straight after the last digit leaves both times
  // whole, and 09:15:02 to 09:47:30 is 32 minutes and 28 seconds.
  const std::string whole = alice + "\n" + std::string(ENTRY_READ_PAST, '\0');
  EXPECT_EQ(call_seconds(CallEntry{whole.c_str(), D}).seconds, 32 * 60 + 28);
}

// Entries for the ordering and run tests, kept alive with their date's index.
// Its text is readable ENTRY_READ_PAST bytes past its end, past a
// terminator, as the reader's texts are.
struct TestEntry {
  // Must be declared before readable, whose initialiser copies it; members are initialised in the
  // order they are declared.
  std::string text;
  int date_index;
  std::string readable = text + '\0' + std::string(ENTRY_READ_PAST, '9');
  // The result points into this object's own string. It is good only while the TestEntry lives and
  // stays where it is, so entries are taken from a vector only once that vector has stopped
  // growing.
  CallEntry entry() const { return CallEntry{readable.c_str(), date_index}; }
};

// Fits names of up to 46 characters. A longer one pushes the date beyond D, so entry_after is the
// one to use where the period is looked at.
TestEntry entry_of(const std::string& name, const std::string& date) {
  return TestEntry{call_line(name, date, "09:00:00", "09:10:00") + "\n", D};
}

// The same for a name part of any length, the date after it.
TestEntry entry_after(const std::string& name, const std::string& date) {
  const std::string part = padded(name, 46);
  // One blank follows the name part, so the date stands one character after its end: 47 for a
  // short name, 51 for one of 50 characters.
  return TestEntry{call_line(part, date, "09:00:00", "09:10:00") + "\n",
                   static_cast<int>(part.size()) + 1};
}

// Only the sign of a comparison is held to, not its size, so the results are brought to -1, 0 or 1
// before they are compared.
int sign(int value) { return (value > 0) - (value < 0); }

struct OrderCase {
  const char* what;
  SummaryType type;
  TestEntry a;
  TestEntry b;
  int order;
};

TEST(CompareEntries, OrdersByPeriodThenByNameIgnoringCase) {
  const std::string long_name(50, 'L');
  // The ordering looks at 50 characters of text. A short name has its date at 47, so the date's
  // first three characters take part: "12/" of 1986 comes after "01/" of 1987, although the call
  // is earlier. entry_after with 50 letters puts the date at 51, out of reach, where a case must
  // show that only the period counts. A year or month that is not two digits goes by its bytes, so
  // " 5" comes before "01" because a blank is less than 0.
  const OrderCase cases[] = {
      {"names by their letters", SummaryType::Combined, entry_of("ALICE", "05/01/88"),
       entry_of("BOB", "01/01/87"), -1},
      {"case of a to z ignored", SummaryType::Combined, entry_of("alice 555", "01/01/87"),
       entry_of("ALICE 555", "01/01/87"), 0},
      {"50 characters reach into a date at 47", SummaryType::Combined,
       entry_of("ALICE 555", "12/01/86"), entry_of("ALICE 555", "01/01/87"), 1},
      {"only a to z are folded", SummaryType::Combined, entry_of("[", "01/01/87"),
       entry_of("{", "01/01/87"), -1},
      {"a to z folded at every place of a word", SummaryType::Combined,
       entry_of("az azaz aza zazaza", "01/01/87"), entry_of("AZ AZAZ AZA ZAZAZA", "01/01/87"), 0},
      {"the bytes beside a and z are not", SummaryType::Combined, entry_of("`", "01/01/87"),
       entry_of("@", "01/01/87"), 1},
      {"nor are 8-bit bytes whose low seven bits are a to z", SummaryType::Combined,
       entry_of("ABCDEFG\xE1", "01/01/87"), entry_of("ABCDEFG\xC1", "01/01/87"), 1},
      {"8-bit letters order after 7-bit ones", SummaryType::Combined,
       entry_of("\xC9MILE", "01/01/87"), entry_of("ZOE", "01/01/87"), 1},
      {"only the first 50 characters count", SummaryType::Combined,
       entry_of(long_name + "1", "01/01/87"), entry_of(long_name + "2", "01/01/87"), 0},
      {"years first", SummaryType::ByYear, entry_of("ZOE", "05/01/87"),
       entry_of("ALICE", "01/01/88"), -1},
      {"a year 00 before 87", SummaryType::ByYear, entry_of("ZOE", "05/01/00"),
       entry_of("ALICE", "01/01/87"), -1},
      {"months ignored by year", SummaryType::ByYear, entry_of("ALICE", "11/01/87"),
       entry_of("BOB", "01/01/87"), -1},
      {"months within a year", SummaryType::ByMonth, entry_of("ALICE", "11/01/87"),
       entry_of("BOB", "02/01/87"), 1},
      {"a month ' 5' before '01'", SummaryType::ByMonth, entry_of("ALICE", " 5/01/87"),
       entry_of("BOB", "01/01/87"), -1},
      {"days are no key", SummaryType::ByMonth, entry_of("BOB", "02/01/87"),
       entry_of("ALICE", "02/28/87"), 1},
      {"days in date order", SummaryType::ByDay, entry_of("ZOE", "12/31/86"),
       entry_of("ALICE", "01/01/87"), -1},
      {"a day is one key", SummaryType::ByDay, entry_of("bob", "02/29/88"),
       entry_of("BOB", "02/29/88"), 0},
      {"a week's days are one key, across the year", SummaryType::ByWeek,
       entry_after(long_name, "12/29/86"), entry_after(long_name, "01/04/87"), 0},
      {"then names within the week", SummaryType::ByWeek, entry_of("ZOE", "12/29/86"),
       entry_of("ALICE", "01/04/87"), 1},
      {"a Sunday ends its week", SummaryType::ByWeek, entry_of("ZOE", "12/28/86"),
       entry_of("ALICE", "12/29/86"), -1},
      {"a year's last week before the next's first", SummaryType::ByWeek,
       entry_of("ZOE", "01/01/88"), entry_of("ALICE", "01/04/88"), -1},
      {"a quarter's months are one key", SummaryType::ByQuarter, entry_of("ZOE", "01/01/87"),
       entry_of("ALICE", "03/31/87"), 1},
      {"quarters in date order", SummaryType::ByQuarter, entry_of("ALICE", "04/01/87"),
       entry_of("ZOE", "03/31/87"), 1},
      {"a quarter of the year 00 before 87", SummaryType::ByQuarter, entry_of("ZOE", "10/01/00"),
       entry_of("ALICE", "01/01/87"), -1},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sign(compare_entries(c.a.entry(), c.b.entry(), {c.type})), c.order);
    // Both ways round, since sorting needs an order that turns about when its two sides are
    // exchanged; equal entries stay at 0.
    EXPECT_EQ(sign(compare_entries(c.b.entry(), c.a.entry(), {c.type})), -c.order);
  }
}

// Day by day from a first year's first day to its hundredth year's last,
// the keys of a day, a week and a quarter rise, and stay where the
// period does: a new week begins on a Monday, a new quarter on the first
// of January, April, July or October. The name part is as long as the
// ordering looks, so that the key holds none of the date's characters.
TEST(CompareEntries, OrdersDaysWeeksAndQuartersByDateFromAFirstYear) {
  // A name this long keeps the date's characters out of the name's part of the key. With a shorter
  // one, two days of the same week would differ there and the test for 0 would fail.
  const std::string name(ORDER_LENGTH, 'Z');
  for (int first_year : {NO_FIRST_YEAR, 1980, 2000}) {
    SCOPED_TRACE(first_year);
    // The first of the hundred years that two digits can stand for under this rule. Going on past
    // the hundredth would bring the same two digits again, and the order would fall back.
    DatePoint date{years_start(first_year), 1, 1};
    std::string previous;
    while (date.year < years_start(first_year) + 100) {
      char text[40];  // room for any int the format could be given
      // Only the last two digits of the year go into the text, as in a log, so it is the rule that
      // must find the century again.
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year % 100);
      const TestEntry entry = entry_after(name, text);
      if (!previous.empty()) {
        const TestEntry before = entry_after(name, previous);
        SCOPED_TRACE(text);
        // Day 0 of day_of_week is the Monday, and the months that open a quarter, 1, 4, 7 and 10,
        // are those that leave 1 when divided by 3.
        const bool new_week = day_of_week(date) == 0;
        const bool new_quarter = date.day == 1 && date.month % 3 == 1;
        ASSERT_LT(compare_entries(before.entry(), entry.entry(), {SummaryType::ByDay, first_year}),
                  0);
        // Neighbouring days are enough: the key rises where a week begins and is equal elsewhere,
        // so it can never come back to an earlier value.
        ASSERT_EQ(
            sign(compare_entries(before.entry(), entry.entry(), {SummaryType::ByWeek, first_year})),
            new_week ? -1 : 0);
        ASSERT_EQ(sign(compare_entries(before.entry(), entry.entry(),
                                       {SummaryType::ByQuarter, first_year})),
                  new_quarter ? -1 : 0);
      }
      // Kept before the date moves on, so that the next round compares a day with the one straight
      // before it.
      previous = text;
      if (++date.day > days_in_month(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) date = {date.year + 1, 1, 1};
      }
    }
  }
}

// With a first year, every pair of year characters keeps a key of its
// own: the years of two digits first, by their full year, then every
// other pair in the order of its bytes. Without one, all pairs in the
// order of their bytes.
TEST(CompareEntries, OrdersTheYearsByTheirFullYearFromAFirstYear) {
  for (int first_year : {NO_FIRST_YEAR, 1900, 1950, 1980, 2000}) {
    SCOPED_TRACE(first_year);
    std::vector<std::string> pairs;
    if (first_year != NO_FIRST_YEAR) {
      // Puts the pairs of digits in the order of their full years: from 1950 they run "50" to "99"
      // and then "00" to "49".
      for (int year = first_year; year < first_year + 100; ++year) {
        pairs.push_back(
            {static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10)});
      }
    }
    // Counts through every pair of bytes with the first one in the high half, so that counting up
    // is the order of the bytes. Pairs of digits are passed over when the years above have already
    // put them in.
    for (int code = 0; code < 0x10000; ++code) {
      const std::string pair{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      const bool digits = pair[0] >= '0' && pair[0] <= '9' && pair[1] >= '0' && pair[1] <= '9';
      if (!digits || first_year == NO_FIRST_YEAR) pairs.push_back(pair);
    }
    // Each pair stands in the list once: with a first year the 100 pairs of digits and the 65436
    // others, without one all 65536.
    ASSERT_EQ(pairs.size(), 0x10000u);
    for (SummaryType type : {SummaryType::ByYear, SummaryType::ByMonth}) {
      const PeriodRule rule{type, first_year};
      SortKey previous{};
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The name, month and day are the same for all, so only the year can make two keys differ.
        const TestEntry entry = entry_of("ZOE", "01/01/" + pairs[i]);
        const SortKey key = sort_key_of(entry.entry(), rule);
        if (i > 0) {
          // Each key strictly above the one before makes all of them different as well as ordered.
          // The text of the entry before is gone by now, so a key has to stand without the text it
          // was made from.
          ASSERT_LT(compare_keys(previous, key), 0) << "pair " << i;
        }
        previous = key;
      }
    }
  }
}

// The character with only a to z folded, as an unsigned value.
int folded_char(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The order of two characters with only a to z folded.
int folded_order(unsigned char a, unsigned char b) { return sign(folded_char(a) - folded_char(b)); }

TEST(CompareEntries, FoldsOnlyAToZWhateverStandsBeside) {
  // Every byte followed by the bytes at and beside the ends of a to z,
  // at several places in the eight-character steps of the comparison:
  // no byte may change how the next one folds.
  const std::string neighbours = "`az{@AZ[";
  // In steps of eight characters, 6 puts the pair at the end of the first step and 13 inside the
  // second, and 44 fills the last two places of the 46. A place must stay below 45, since the
  // character after it is written too.
  const std::size_t places[] = {0, 3, 6, 13, 44};
  // Starts at 1 because a NUL would end the text.
  for (int first = 1; first < 256; ++first) {
    const auto byte = static_cast<unsigned char>(first);
    // The other text gets the byte already folded, so the two are equal at this place and the
    // result can only come from the characters that follow.
    const auto folded_byte = static_cast<char>(folded_char(byte));
    for (std::size_t place : places) {
      for (char a_next : neighbours) {
        for (char b_next : neighbours) {
          std::string a(46, 'N');
          std::string b(46, 'N');
          a[place] = static_cast<char>(byte);
          a[place + 1] = a_next;
          b[place] = folded_byte;
          b[place + 1] = b_next;
          SCOPED_TRACE("byte " + std::to_string(first) + " at " + std::to_string(place) +
                       ", then '" + a_next + "' against '" + b_next + "'");
          // The rest of both texts is the same, so the order of the two neighbours is the order of
          // the entries. Both temporary entries live until the whole comparison is done.
          ASSERT_EQ(
              sign(compare_entries(entry_of(a, "01/01/87").entry(), entry_of(b, "01/01/87").entry(),
                                   {SummaryType::Combined})),
              folded_order(static_cast<unsigned char>(a_next), static_cast<unsigned char>(b_next)));
        }
      }
    }
  }
}

// Random entries for the grouping, drawn from names that fold alike,
// names that agree in their first 50 characters (with their dates further
// on, and name parts of several lengths), 8-bit names, odd period
// characters, and times that are not logged.
std::vector<TestEntry> random_entries(std::mt19937& random, int count) {
  const std::string long_name(50, 'L');
  const std::string names[] = {
      "ALICE 555-0101",
      "alice 555-0101",
      "Alice 555-0101",
      "BOB 555-0102",
      "[BOB]",
      "{bob}",
      "\xC9MILE",
      "\xE9mile",
      long_name,
      long_name + "1",
      long_name + "2",
      long_name + "abc",
      long_name + "ab",
      std::string(49, 'L') + "l",
      std::string(45, 'M') + "z",
      std::string(45, 'M') + "Z",
      std::string(42, 'S'),
      std::string(42, 's') + "  ",
  };
  // The draw below counts these seven as a plain number, so a month added here needs that number
  // changed as well.
  const char* const months[] = {"01", "02", "11", "12", "00", " 5", "1a"};
  const char* const years[] = {"86", "87", "88", "00", "9 ", " 7", "8A", "49", "50", "99"};
  // The ten minutes stand twice, so they come up in about half of the calls; the last text has no
  // digits and leaves the call not logged.
  const char* const off_line[] = {"09:10:00", "09:10:00", "23:00:00", "bad time"};
  std::vector<TestEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::string name = names[random() % (sizeof names / sizeof names[0])];
    std::string date = std::string(months[random() % 7]) + "/" +
                       std::to_string(10 + random() % 18) + "/" + years[random() % 5];
    std::string text = call_line(name, date, "09:00:00", off_line[random() % 4]) + "\n";
    // The names hold no slash, so the first one from 46 on belongs to the date and stands two
    // characters into it. For a short name it is at 49 and the date at 47; for a longer name the
    // index moves with it.
    int date_index = static_cast<int>(text.find('/', 46)) - 2;
    entries.push_back(TestEntry{text, date_index});
  }
  return entries;
}

// The runs as sorting every entry gives them: a stable sort by
// compare_entries, a new run wherever run_change says so.
std::vector<ReportRun> runs_of_sorted(const std::vector<TestEntry>& entries, PeriodRule rule,
                                      std::vector<bool>& opens_section) {
  // Only the entries are sorted, not their texts. They point into the TestEntry objects, so the
  // vector given must stay unchanged for as long as the runs are used.
  std::vector<CallEntry> sorted;
  for (const TestEntry& each : entries) sorted.push_back(each.entry());
  // Stable, so that entries that compare equal keep their order in the file and a run shows the
  // text of the earliest of them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [rule](CallEntry a, CallEntry b) { return compare_entries(a, b, rule) < 0; });
  std::vector<ReportRun> runs;
  for (CallEntry entry : sorted) {
    // The first entry has nothing before it and opens both a run and a section. Each later one is
    // compared with the first entry of the run, not with the entry just before it.
    RunChange change{true, true};
    if (!runs.empty()) change = run_change(runs.back().first, entry, rule);
    if (change.new_run) {
      runs.push_back(ReportRun{entry, 0, 0, 0});
      // One flag for each run, in step with the runs, so the vector must come in empty.
      opens_section.push_back(change.new_period);
    }
    // A call that is not logged gives 0 seconds, so it counts among the calls and the not logged
    // ones and leaves the time as it is.
    CallTime time = call_seconds(entry);
    ++runs.back().calls;
    runs.back().seconds += time.seconds;
    runs.back().not_logged += time.logged ? 0 : 1;
  }
  return runs;
}

// Lets the runs be compared by the bytes of their texts rather than by where those texts lie in
// memory.
std::string text_of(CallEntry entry) {
  return std::string(entry.text, static_cast<std::size_t>(text_length(entry.text)));
}

// The entries read into `parts` tables, in file order a part after the
// other, each table sorted and, of several, laid out in its order.
void read_in_parts(GroupTable* tables, const Platform& platform, PeriodRule rule,
                   const std::vector<TestEntry>& entries, int parts) {
  // The bounds cover all entries without a gap: 17 in 3 parts are cut at 0, 5, 11 and 17. With
  // fewer entries than parts some bounds are equal and those tables stay empty: one entry in 3
  // parts gives 0, 0, 0 and 1.
  const auto part_start = [&](int t) {
    return entries.size() * static_cast<std::size_t>(t) / static_cast<std::size_t>(parts);
  };
  for (int t = 0; t < parts; ++t) {
    tables[t] = make_group_table(platform, rule);
    for (std::size_t i = part_start(t); i < part_start(t + 1); ++i) {
      // A failed ASSERT leaves only this function, so the test that called it goes on with the
      // tables as they are.
      ASSERT_TRUE(add_entry(tables[t], entries[i].entry()));
    }
    // The groups are sorted once, after the last entry of the part has been added.
    sort_groups(tables[t]);
    if (parts > 1) {
      ASSERT_TRUE(lay_out_in_order(tables[t]));
    }
  }
}

// The summary holds the runs expected, in their order, and a section
// begins wherever one opens.
void expect_runs(const Summary& summary, const std::vector<ReportRun>& expected,
                 const std::vector<bool>& opens_section) {
  // Checked first, because the loop reads summary.runs for each run expected.
  ASSERT_EQ(summary.run_count, expected.size());
  std::size_t section = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ReportRun& got = summary.runs[i];
    ASSERT_EQ(text_of(got.first), text_of(expected[i].first)) << i;
    ASSERT_EQ(got.first.date_index, expected[i].first.date_index) << i;
    ASSERT_EQ(got.calls, expected[i].calls) << i;
    ASSERT_EQ(got.seconds, expected[i].seconds) << i;
    ASSERT_EQ(got.not_logged, expected[i].not_logged) << i;
    if (opens_section[i]) {
      // Keeps the index inside the sections when the summary has fewer than expected. The check
      // after the loop finds the opposite, a section too many.
      ASSERT_LT(section, summary.section_count);
      ASSERT_EQ(summary.sections[section++].first_run, i);
    }
  }
  EXPECT_EQ(section, summary.section_count);
}

// The entries read into `parts` tables and their runs ordered by `rule`
// and `sort` are the runs expected; everything reserved is given back.
void expect_ordered_runs(PeriodRule rule, RunSort sort, const std::vector<TestEntry>& entries,
                         int parts, const std::vector<ReportRun>& expected,
                         const std::vector<bool>& opens_section) {
  FakeHost fake;
  Platform platform = fake.platform();
  // Room for the most tables an ordering takes, so parts may not be above MOST_TABLES.
  GroupTable tables[MOST_TABLES];
  read_in_parts(tables, platform, rule, entries, parts);
  ReportOrder order = make_report_order(platform, rule, sort);
  // Comes after the tables are filled and before order_runs: it takes the tables to know the room
  // needed, and it is the step here that can be refused.
  ASSERT_TRUE(make_room_for_runs(order, tables, parts));
  order_runs(order, tables, parts);
  // Before the release, since a Summary only points to its runs and sections.
  expect_runs(summary_of(order, LogSpan{}, "log"), expected, opens_section);
  release_report_order(order);
  for (int t = 0; t < parts; ++t) release_group_table(tables[t]);
  // The fake host counts what is reserved, so a block that neither release gives back shows here
  // as a number above 0.
  EXPECT_EQ(fake.reserved_bytes, 0u);
}

// The entries are read as one table, or in parts of their own, each a
// table laid out in its order, the parts in file order: up to the most
// tables, counts between, and more tables than entries, which leave some
// of them empty from the start of the ordering. The years are read as
// 19yy, and from a first year, which orders them otherwise.
TEST(GroupTable, GiveTheRunsThatSortingEveryEntryGives) {
  // One generator runs through all the cases, so each gets entries of its own, the same on every
  // run of the test. A rule, size or number of parts put in the middle changes the entries of
  // those after it.
  std::mt19937 random{1987};
  // From none, where no run and no section may appear, to 20000, which is more than MAX_ENTRIES:
  // the tables themselves do not stop at that number.
  const int sizes[] = {0, 1, 2, 17, 300, 1000, 20000};
  const PeriodRule rules[] = {
      {SummaryType::Combined},     {SummaryType::ByYear},        {SummaryType::ByMonth},
      {SummaryType::ByYear, 1987}, {SummaryType::ByMonth, 1950}, {SummaryType::ByMonth, 2000},
      {SummaryType::ByDay},        {SummaryType::ByWeek, 1980},  {SummaryType::ByQuarter},
  };
  for (PeriodRule rule : rules) {
    for (int size : sizes) {
      for (int parts : {1, 2, 3, 5, MOST_TABLES}) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(rule.type)) + " from " +
                     std::to_string(rule.first_year) + ", " + std::to_string(size) +
                     " entries in " + std::to_string(parts) + " parts");
        const std::vector<TestEntry> entries = random_entries(random, size);
        std::vector<bool> opens_section;
        // The model takes its runs from the same entries, whatever the number of parts, so how the
        // log is divided must not show in the result.
        const std::vector<ReportRun> expected = runs_of_sorted(entries, rule, opens_section);
        expect_ordered_runs(rule, RunSort::name, entries, parts, expected, opens_section);
      }
    }
  }
}

// Sorted by time or by calls, each section holds the runs of the name
// order, the most first and equal ones in name order, as a stable sort
// of them gives, whether the entries were read as one table or in parts.
TEST(GroupTable, SortsEachSectionsRunsByTheirFigureKeepingEqualOnesInNameOrder) {
  std::mt19937 random{1989};
  const PeriodRule rules[] = {
      {SummaryType::Combined}, {SummaryType::ByMonth}, {SummaryType::ByMonth, 1950}};
  for (PeriodRule rule : rules) {
    for (int size : {0, 1, 2, 300, 20000}) {
      const std::vector<TestEntry> entries = random_entries(random, size);
      std::vector<bool> opens_section;
      const std::vector<ReportRun> by_name = runs_of_sorted(entries, rule, opens_section);
      for (int parts : {1, 3}) {
        for (RunSort sort : {RunSort::time, RunSort::calls}) {
          SCOPED_TRACE("type " + std::to_string(static_cast<int>(rule.type)) + " from " +
                       std::to_string(rule.first_year) + ", " + std::to_string(size) +
                       " entries in " + std::to_string(parts) + " parts, sort " +
                       std::to_string(static_cast<int>(sort)));
          // A fresh copy of the name order for each figure; a stable sort of runs already sorted
          // by another figure would leave equal ones in that order instead.
          std::vector<ReportRun> expected = by_name;
          const auto figure = [sort](const ReportRun& run) {
            return sort == RunSort::time ? run.seconds : run.calls;
          };
          // Goes from section to section: end moves on to the next run that opens one. Flags of
          // true, false, false, true give the runs 0 to 2 and then run 3. Sorting inside these
          // bounds leaves the flags right for the sorted runs too.
          for (std::size_t begin = 0; begin < expected.size();) {
            std::size_t end = begin + 1;
            while (end < expected.size() && !opens_section[end]) ++end;
            std::stable_sort(
                expected.begin() + static_cast<std::ptrdiff_t>(begin),
                expected.begin() + static_cast<std::ptrdiff_t>(end),
                [&](const ReportRun& a, const ReportRun& b) { return figure(a) > figure(b); });
            begin = end;
          }
          expect_ordered_runs(rule, sort, entries, parts, expected, opens_section);
        }
      }
    }
  }
}

// Every reservation the grouping makes may fail: the entry or the
// ordering is then refused, and releasing frees whatever was reserved.
// Names of their own past 8000 make every block grow.
TEST(GroupTable, AFailedReservationIsToldAndLeavesNothingReserved) {
  std::mt19937 random{1988};
  std::vector<TestEntry> entries = random_entries(random, 3000);
  // Each of these names is a group of its own, three times MAX_ENTRIES of them, in one month.
  for (int i = 0; i < 3 * MAX_ENTRIES; ++i) {
    entries.push_back(TestEntry{
        call_line("CALLER " + std::to_string(i), "03/14/87", "09:00:00", "09:10:00") + "\n", D});
  }
  int failures = 0;
  // Each round lets a later reservation fail. The loop has no bound of its own: it ends with the
  // first round that needs fewer reservations than the number set to fail, and so meets no
  // failure.
  for (int failing = 1;; ++failing) {
    SCOPED_TRACE("reservation " + std::to_string(failing) + " fails");
    FakeHost fake;
    fake.fail_reserve_call = failing;
    Platform platform = fake.platform();
    GroupTable table = make_group_table(platform, {SummaryType::ByMonth});
    bool gathered = true;
    // Stops at the first entry refused, which leaves the table in the middle of its growth for the
    // release below.
    for (std::size_t i = 0; gathered && i < entries.size(); ++i) {
      gathered = add_entry(table, entries[i].entry());
    }
    ReportOrder order = make_report_order(platform, {SummaryType::ByMonth});
    // Room is asked for only when every entry was taken. In the other rounds the order is released
    // without ever having had any, which must work as well.
    gathered = gathered && make_room_for_runs(order, &table, 1);
    release_report_order(order);
    release_group_table(table);
    EXPECT_EQ(fake.reserved_bytes, 0u);
    if (gathered) break;
    ++failures;
  }
  // Guards the test itself: if the table reserved everything at once, the loop would end early and
  // show little about growth.
  EXPECT_GT(failures, 10) << "the table grows, and each growth can fail";
}

// The entry that opened a run, the one that comes next, and whether that one begins a new run and
// a new period.
struct RunCase {
  const char* what;
  SummaryType type;
  std::string first;
  int first_date_index;
  std::string next;
  int next_date_index;
  bool new_run;
  bool new_period;
};

TEST(RunChange, ComparesTheNamePartAndThePeriod) {
  const std::string alice = call_line("ALICE 555", "03/14/87", "09:00:00", "09:10:00");
  // 44 letters with the date straight after them, 56 characters in all. The next entry's name part
  // has 99 letters, so the names agree as far as the first one goes and still are not the same
  // name.
  const std::string shortest = std::string(44, 'N') + "03/14/87 09:";
  // A new period makes a new run even when the name stays the same, as the change of month by
  // month shows; the same change by year makes neither.
  const RunCase cases[] = {
      {"same name in other case", SummaryType::Combined, alice, D,
       call_line("alice 555", "05/01/88", "10:00:00", "10:01:00"), D, false, false},
      {"another name", SummaryType::Combined, alice, D,
       call_line("ALICE 556", "03/14/87", "10:00:00", "10:01:00"), D, true, false},
      {"a first entry shorter than the name part", SummaryType::Combined, shortest, 44,
       std::string(99, 'N') + "03/14/87 09:00:00", 99, true, false},
      {"another year by year", SummaryType::ByYear, alice, D,
       call_line("ALICE 555", "03/14/88", "10:00:00", "10:01:00"), D, true, true},
      {"another month by year", SummaryType::ByYear, alice, D,
       call_line("ALICE 555", "04/14/87", "10:00:00", "10:01:00"), D, false, false},
      {"another month by month", SummaryType::ByMonth, alice, D,
       call_line("ALICE 555", "04/14/87", "10:00:00", "10:01:00"), D, true, true},
      {"another name in the same month", SummaryType::ByMonth, alice, D,
       call_line("BOB", "03/01/87", "10:00:00", "10:01:00"), D, true, false},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunChange change = run_change(CallEntry{c.first.c_str(), c.first_date_index},
                                  CallEntry{c.next.c_str(), c.next_date_index}, {c.type});
    EXPECT_EQ(change.new_run, c.new_run);
    EXPECT_EQ(change.new_period, c.new_period);
  }
}

struct TotalCase {
  const char* what;
  std::string name;
  int date_index;
  std::int64_t seconds;
  std::int64_t calls;
  std::int64_t not_logged;
  // What follows the name column and its two blanks, without the CR LF.
  const char* numbers;
};

TEST(WriteTotalLine, LinesUpUnderTheColumnHeads) {
  const std::string long_name(60, 'x');
  // The widths are the least a field takes, so larger figures push the rest of the line to the
  // right and are never cut. 25 * 3600 + 61 seconds show as 25:01:01, not as a day and an hour.
  // 362439 seconds is the length of 99:99:99, and 8000 times that passes 32 bits, hence the 64-bit
  // factor.
  const TotalCase cases[] = {
      {"an ordinary total", "ALICE JONES  555-1234", D, 1948, 2, 0, "    2     0:32:28       0"},
      {"hours not folded into days", "A", D, 25 * 3600 + 61, 12, 3, "   12    25:01:01       3"},
      {"a negative total", "A", D, -3661, 1, 0, "    1    -1:-1:-1       0"},
      {"more than 999 hours widen the field", "A", D, 1000 * 3600, 1, 0,
       "    1   1000:00:00       0"},
      {"a total beyond 32 bits", "A", D, std::int64_t{8000} * 362439, 8000, 0,
       " 8000   805420:00:00       0"},
      {"counts past 16 bits and past 5 places widen their fields", "A", D, 0, 70000, 123456,
       "70000     0:00:00   123456"},
      {"counts past 32 bits", "A", D, 0, std::int64_t{1} << 33, 0,
       "8589934592     0:00:00       0"},
      {"a long name cut to 46", long_name, 61, 0, 1, 1, "    1     0:00:00       1"},
      {"a short name part padded", "SHORT", 44, 59, 1, 0, "    1     0:00:59       0"},
  };
  for (const TotalCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fixture;
    std::string first = c.name;
    // Blanks fill the text up to and past the date's index, so that the name part can be read
    // whole even where the name is shorter than it.
    first.resize(static_cast<std::size_t>(c.date_index) + 20, ' ');
    write_total_line(fixture.report, ReportRun{CallEntry{first.c_str(), c.date_index}, c.calls,
                                               c.seconds, c.not_logged});
    // The name part ends one character before the date, and the column shows at most 46 of it: a
    // date at 61 gives 60 letters cut to 46, one at 44 gives 43 places, which padding brings to
    // 46.
    std::string name =
        c.name.substr(0, std::min<std::size_t>(46, static_cast<std::size_t>(c.date_index - 1)));
    EXPECT_EQ(fixture.bytes(), padded(name, 46) + "  " + c.numbers + "\r\n");
  }
}

const char COLUMN_HEADS[] =
    "NAME                                 NUMBER     CALLS      TOTAL    NOT LOGGED\r\n";

struct HeaderCase {
  const char* what;
  SummaryType type;
  const char* date;
  const char* period;
};

TEST(WriteSectionHeader, NamesTheSectionsPeriod) {
  // The whole log is named by the summary's span, not by the entry's date. A week goes back to its
  // Monday, even over a month or a year: 01/04/87 is a Sunday and gives December 29, 1986. A month
  // is looked up by its value, so " 5" is May; 13 and -1 have no name and show their characters.
  const HeaderCase cases[] = {
      {"the whole log", SummaryType::Combined, "05/06/88", "from 03/14/87 to 01/02/88"},
      {"a year", SummaryType::ByYear, "05/06/88", "for 1988"},
      {"a year 00", SummaryType::ByYear, "05/06/00", "for 1900"},
      {"a month", SummaryType::ByMonth, "03/06/87", "for March, 1987"},
      {"December", SummaryType::ByMonth, "12/06/87", "for December, 1987"},
      {"a month ' 5'", SummaryType::ByMonth, " 5/06/87", "for May, 1987"},
      {"a month 00 has no name", SummaryType::ByMonth, "00/06/87", "for , 1987"},
      {"a month 13 shows as it stands", SummaryType::ByMonth, "13/06/87", "for 13, 1987"},
      {"a month -1 shows as it stands", SummaryType::ByMonth, "-1/06/87", "for -1, 1987"},
      {"a day", SummaryType::ByDay, "03/05/87", "for March 5, 1987"},
      {"a day of two digits", SummaryType::ByDay, "12/31/00", "for December 31, 1900"},
      {"a week by its Monday", SummaryType::ByWeek, "03/05/87", "for the week of March 2, 1987"},
      {"a Monday in the year before", SummaryType::ByWeek, "01/04/87",
       "for the week of December 29, 1986"},
      {"a leap day's week", SummaryType::ByWeek, "03/06/88", "for the week of February 29, 1988"},
      {"a quarter", SummaryType::ByQuarter, "03/31/87", "for January to March, 1987"},
      {"the last quarter", SummaryType::ByQuarter, "10/01/87", "for October to December, 1987"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fixture;
    std::string text = call_line("ALICE", c.date, "09:00:00", "09:10:00");
    // All zero but for what is set below; with first_year at 0 the years come out as 19yy, so "00"
    // is 1900.
    Summary summary{};
    summary.type = c.type;
    summary.span = LogSpan{"03/14/87", "01/02/88"};
    write_section_header(fixture.report, summary, CallEntry{text.c_str(), D});
    EXPECT_EQ(fixture.bytes(), std::string("\r\nSummary of Telvane call log ") + c.period +
                                   "\r\n\r\n" + COLUMN_HEADS);
  }
}

struct SummaryRun {
  FakeHost fake;
  Summarised summarised;
  bool written = false;

  // The lines are given without their ends and each gets a CR LF here. prepare is a plain function
  // pointer, so a lambda passed for it cannot capture anything.
  SummaryRun(const std::vector<std::string>& lines, SummaryType type,
             void (*prepare)(FakeHost&) = nullptr, ReportFormat format = ReportFormat::text) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    // Before the log is summarised, so that the fault is already set when the report is written.
    if (prepare != nullptr) prepare(fake);
    summarised = summarise_log(fake, bytes, type, format);
    // Shows that the log was read, so that written being false speaks of the report and not of the
    // log.
    EXPECT_TRUE(summarised.read);
    written = summarised.written;
  }
};

// The ordering sees the date's first three characters here, so the run
// begins with the January calls, in file order, and prints that name.
TEST(WriteSummary, WritesOneHeadingAndOneLinePerNameForTheWholeLog) {
  SummaryRun run({call_line("BOB", "02/01/88", "10:00:00", "10:00:30"),
                  call_line("alice", "12/31/87", "23:59:00", "00:01:30"),
                  call_line("ALICE", "01/05/88", "08:00:00", "bad time"),
                  call_line("Alice", "01/06/88", "08:00:00", "09:00:00")},
                 SummaryType::Combined);
  EXPECT_TRUE(run.written);
  // The heading gives the dates of the first and the last line of the log, not the earliest and
  // the latest. ALICE has 150 seconds past midnight, nothing for the bad time, and 3600: 3750
  // seconds, or 1:02:30, from 3 calls with 1 not logged.
  EXPECT_EQ(run.fake.files["out"],
            std::string("\r\nSummary of Telvane call log from 02/01/88 to 01/06/88\r\n\r\n") +
                COLUMN_HEADS + padded("ALICE", 46) + "      3     1:02:30       1\r\n" +
                padded("BOB", 46) + "      1     0:00:30       0\r\n");
}

TEST(WriteSummary, StartsEverySectionAfterTwoLineBreaks) {
  SummaryRun run({call_line("ALICE", "05/02/88", "10:00:00", "10:01:00"),
                  call_line("BOB", "05/01/87", "10:00:00", "10:02:00"),
                  call_line("ALICE", "05/01/87", "10:00:00", "10:03:00"),
                  call_line("ALICE", "06/01/87", "10:00:00", "10:04:00")},
                 SummaryType::ByMonth);
  std::string heading = std::string("\r\nSummary of Telvane call log for ");
  // The two line breaks stand between sections only: none come before the first heading or after
  // the last total line. The third break seen there is the one each heading begins with. ALICE has
  // a run in each month, as a run never goes beyond its section.
  EXPECT_EQ(run.fake.files["out"],
            heading + "May, 1987\r\n\r\n" + COLUMN_HEADS + padded("ALICE", 46) +
                "      1     0:03:00       0\r\n" + padded("BOB", 46) +
                "      1     0:02:00       0\r\n\r\n\r\n" + heading + "June, 1987\r\n\r\n" +
                COLUMN_HEADS + padded("ALICE", 46) + "      1     0:04:00       0\r\n\r\n\r\n" +
                heading + "May, 1988\r\n\r\n" + COLUMN_HEADS + padded("ALICE", 46) +
                "      1     0:01:00       0\r\n");
}

// With a most of lines, the text report and the CSV stop after that
// many lines of each section; a section of fewer shows them all.
TEST(WriteSummary, TheTextAndTheCsvStopAfterTheMostLinesOfEachSection) {
  SummaryFixture fixture;
  fixture.type = SummaryType::ByYear;
  // 1987 has three runs and writes min(3, 2) = 2 lines, 1988 has one and writes min(1, 2) = 1.
  fixture.given.top = 2;
  fixture.section();
  for (const char* name : {"A", "B", "C"}) fixture.run(name, "05/01/87", 1, 60, 0);
  fixture.section();
  fixture.run("D", "05/01/88", 2, 120, 1);
  const std::string line = "      1     0:01:00       0\r\n";
  const std::string heading = "\r\nSummary of Telvane call log for ";
  EXPECT_EQ(fixture.written(ReportFormat::text),
            heading + "1987\r\n\r\n" + COLUMN_HEADS + padded("A", 46) + line + padded("B", 46) +
                line + "\r\n\r\n" + heading + "1988\r\n\r\n" + COLUMN_HEADS + padded("D", 46) +
                "      2     0:02:00       1\r\n");
  EXPECT_EQ(fixture.written(ReportFormat::csv),
            "year,month,name,calls,seconds,total,not_logged\r\n"
            "1987,,A,1,60,0:01:00,0\r\n1987,,B,1,60,0:01:00,0\r\n1988,,D,2,120,0:02:00,1\r\n");
}

TEST(WriteSummary, SumsTheTotalsOfManyLongCallsExactly) {
  // Each call lasts 99 hours, 99 minutes and 99 seconds, or 362439 seconds. 8000 of them make
  // 2899512000, more than a signed 32-bit number holds, and exactly 805420 hours.
  std::vector<std::string> lines(MAX_ENTRIES,
                                 call_line("ALICE", "03/14/87", "00:00:00", "99:99:99"));
  SummaryRun run(lines, SummaryType::Combined);
  EXPECT_NE(run.fake.files["out"].find(padded("ALICE", 46) + "   8000   805420:00:00       0\r\n"),
            std::string::npos);
}

// Every call, its counts past 16 bits: 70,000 calls to one name.
TEST(WriteSummary, EveryCallOfALongLogCountsInSixtyFourBits) {
  std::string bytes;
  // Every seventh call, from the first on, has no usable off-line time: 10000 of the 70000. The
  // other 60000 last a second each, which makes 16:40:00.
  for (int i = 0; i < 70000; ++i) {
    bytes +=
        call_line("ALICE", "03/14/87", "10:00:00", i % 7 == 0 ? "bad time" : "10:00:01") + "\r\n";
  }
  FakeHost fake;
  // The true in the selection lifts the limit on entries; without a selection the second summary
  // below stops at MAX_ENTRIES and tells how many it left out.
  Summarised every = summarise_log(fake, bytes, SummaryType::Combined, ReportFormat::text,
                                   EntrySelection{{}, true});
  ASSERT_TRUE(every.written);
  EXPECT_EQ(every.report,
            std::string("\r\nSummary of Telvane call log from 03/14/87 to 03/14/87\r\n\r\n") +
                COLUMN_HEADS + padded("ALICE", 46) + "  70000    16:40:00   10000\r\n");
  EXPECT_EQ(every.tally.left_out, 0);
  Summarised first = summarise_log(fake, bytes, SummaryType::Combined);
  EXPECT_EQ(first.tally.left_out, 70000 - MAX_ENTRIES);
  // Among the first 8000 calls 1143 are not logged, at 0, 7 and so on up to 7994, and the other
  // 6857 seconds are 1:54:17.
  EXPECT_NE(first.report.find(padded("ALICE", 46) + "   8000     1:54:17    1143\r\n"),
            std::string::npos);
}

TEST(WriteSummary, AnEmptyLogGivesAnEmptyReport) {
  SummaryRun run({"a short line"}, SummaryType::Combined);
  EXPECT_TRUE(run.written);
  // The report must exist although nothing is in it. This is checked before the next line, where
  // operator[] would itself add an empty file under that name.
  ASSERT_EQ(run.fake.files.count("out"), 1u);
  EXPECT_EQ(run.fake.files["out"], "");
}

struct WriteFault {
  const char* what;
  // Sets the fault on the host before the log is summarised.
  void (*prepare)(FakeHost&);
};

TEST(WriteSummary, AFailedWriteOrCloseIsTold) {
  // The limit must stay below the shorter of the two reports. The CSV takes 48 bytes for its
  // header and 24 for its row, 72 in all, and the text report is longer, so at 60 bytes neither
  // can be written whole. The second fault lets the writes succeed and shows only on closing, so
  // the result of the closing must count too.
  const WriteFault cases[] = {
      {"disk full", [](FakeHost& fake) { fake.write_capacity = 60; }},
      {"data lost on close", [](FakeHost& fake) { fake.fail_close_after_write = true; }},
  };
  for (const WriteFault& c : cases) {
    for (ReportFormat format : {ReportFormat::text, ReportFormat::csv}) {
      SCOPED_TRACE(std::string(c.what) + (format == ReportFormat::csv ? ", CSV" : ", text"));
      SummaryRun run({call_line("ALICE", "03/14/87", "10:00:00", "10:01:00")},
                     SummaryType::Combined, c.prepare, format);
      EXPECT_FALSE(run.written);
      // The failure is told by the return value alone, with nothing put on the console, and the
      // file is closed all the same.
      EXPECT_EQ(run.fake.console, "");
      EXPECT_EQ(run.fake.open_files, 0);
    }
  }
}

}  // namespace
}  // namespace callsum
