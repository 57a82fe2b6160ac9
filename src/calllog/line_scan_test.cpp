/*
 * Checks the scan that picks which lines of a log are judged in full. Hand-built buffers pin the
 * exact offset where it stops, and random logs from tricky_line compare it with
 * entries_of_every_piece, first on single lines and then through load_entries. The two kinds of
 * mistake weigh differently: stopping at a line that is no entry only costs time, while passing
 * over an entry loses a call, so the random tests assert only the second.
 */
#include "calllog/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "log_entries.h"
#include "test_texts.h"

namespace callsum {
namespace {

// Holds no line feed, so a test can put its own line end after it, bytes before it, or cut it
// short.
const std::string CALL = call_line("ALICE JONES  555-1234", "03/14/87", "09:15:02", "09:47:30");

struct ScanCase {
  const char* what;
  std::string bytes;
  // Counted from the first byte, so it equals bytes.size() when every line is ended and none may
  // hold an entry.
  long next;  // where the line to judge starts
};

TEST(NextLineToJudge, StopsAtLinesThatMayHoldAnEntry) {
  const std::string date = "/00/00 09:00:00\n";  // the '/' of a date, with its time
  // The filler's length is the index of the date's first '/': 45 here is one byte too early, and
  // 46 in the next line is the first place that counts.
  const std::string early = std::string(45, 'e') + date;
  const std::string late = std::string(46, 'l') + date;
  const std::string long_plain = std::string(300, 'p') + "\n";
  // From the first '/', the second belongs 3 bytes on and the time's ':' 9 bytes on. This line has
  // a blank at 3; the next has its '/' there but a '0' at 9. Each lacks one mark, so the scan must
  // check both.
  const std::string no_second_slash = std::string(46, 'p') + "/00 09:00:00 x\n";
  const std::string no_colon = std::string(46, 'q') + "/00/00 0900:00\n";
  const ScanCase cases[] = {
      {"no mark at all: the last line begun", "abc\ndef\nghi", 8},
      {"every line ended", "abc\ndef\n", 8},
      {"a date's '/' at 45 is too early", early + early, 2 * long(early.size())},
      {"a date's '/' at 46 may begin one", early + late, long(early.size())},
      {"the first line counts from begin", late, 0},
      {"a first line of several blocks", std::string(200, 'f') + date, 0},
      {"a date far from its line feed", long_plain + std::string(100, 'x') + date, 301},
      {"a late '/' without the date's second '/' or ':'", no_second_slash + no_colon + CALL + "\n",
       long(no_second_slash.size() + no_colon.size())},
      {"a date across the end of the first piece", std::string(250, 'z') + date, 0},
      {"a date in the second piece", std::string(254 + 46, 'z') + date, 0},
      {"a carriage return before its line feed moves nothing",
       std::string(50, 'c') + "/ no date\r\n" + "abc\r\n", 66},
      {"one before other bytes 46 bytes in moves them", std::string(46, 'c') + "\r" + "x\n", 0},
      {"so does one before another", "abc\n" + std::string(46, 'c') + "\r\r\n", 4},
      {"one nearer the start cannot lie among a date's bytes",
       std::string(45, 'c') + "\rx\n" + "abc\n", 48 + 4},
      {"a date cut off by the end of the bytes", "abc\n" + std::string(46, 'e') + "/00/0", 4},
      {"a carriage return at the end of the bytes", "abc\ndef\r", 4},
      {"a heading with a date is passed on to the judge, which refuses it",
       "abc\n" + std::string(46, 'h') + "/00/00 09:00:00 ONLINE  OFFLINE  ELAPSED\n", 4},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const char* begin = c.bytes.data();
    // Subtracting begin turns the returned pointer into an offset, which can be compared with the
    // table and read in a failure.
    EXPECT_EQ(next_line_to_judge(begin, begin + c.bytes.size()) - begin, c.next);
  }
}

// Every line here ends in a line feed, so the only right answer is the end of the bytes; stopping
// at any of the 50 lines fails.
TEST(NextLineToJudge, PassesOverLinesThatAreNoEntry) {
  // Late '/'s that begin no date, and dates too early in their lines.
  const std::string lines[] = {std::string(60, 'm') + "2/3 of the files\r\n",
                               "Message dated 03/14/88 12:00:00\r\n",
                               std::string(300, 'm') + "/\r\n"};
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += lines[i % 3];
  // EXPECT_EQ on two char pointers compares the addresses, not the text they point to.
  EXPECT_EQ(next_line_to_judge(bytes.data(), bytes.data() + bytes.size()),
            bytes.data() + bytes.size());
}

// Small random logs built from the kinds of line that are hard to judge.
std::string tricky_line(Random& random) {
  std::string line;
  switch (random.next(7)) {
    case 0:
      line = CALL;
      break;
    case 1:
      // The date's first '/' falls 2 bytes after the filler, at 42 to 53, so these dates lie on
      // both sides of index 46.
      line = std::string(40 + random.next(12), 'n') + "03/14/87 09:15:02 10:00:00";
      break;
    case 2:
      line = std::string(random.next(300), 'x');
      break;
    case 3:
      line = std::string(random.next(260), 'y') + "/" + std::string(random.next(40), 'z');
      break;
    case 4:
      // Pushes the call far into a long line, so that it may lie across the end of a first piece
      // or in a second one.
      line = std::string(200 + random.next(60), 'w') + CALL;
      break;
    case 5:
      line = std::string(random.next(60), ' ') + "ONLINE  OFFLINE  ELAPSED " + CALL;
      break;
    default:
      // Keeps 40 to 69 characters, so the cut may fall in the name, the date or the times.
      line = CALL.substr(0, 40 + random.next(30));
      break;
  }
  // Carriage returns and NULs anywhere, now and then.
  for (int i = 0; i < 3 && !line.empty(); ++i) {
    std::uint32_t roll = random.next(10);
    std::size_t at = random.next(static_cast<std::uint32_t>(line.size()));
    if (roll == 0) line.insert(at, 1, '\r');
    if (roll == 1) line[at] = '\0';
  }
  const char* const ends[] = {"\n", "\r\n", "\r\n", "\r\r\n"};
  return line + ends[random.next(4)];
}

TEST(NextLineToJudge, NeverPassesOverALineWithAPieceTheJudgeTakes) {
  Random random{2718};
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string line = tricky_line(random);
    // The scan is free to stop at a line without an entry or to pass over it, so there is nothing
    // to assert.
    if (entries_of_every_piece(line).empty()) continue;
    ++taken;
    SCOPED_TRACE("round " + std::to_string(round));
    // The line alone, and after a line that is no entry.
    const std::string after = "no call here\r\n" + line;
    ASSERT_EQ(next_line_to_judge(line.data(), line.data() + line.size()), line.data());
    // "no call here" and its two end bytes make 14, the offset where the random line begins.
    ASSERT_EQ(next_line_to_judge(after.data(), after.data() + after.size()) - after.data(), 14);
  }
  // Without this count the test would pass even if no line ever reached the assertions.
  EXPECT_GT(taken, 500) << "the lines hold enough entries";
}

TEST(LoadCallLog, PassingOverLinesFindsWhatJudgingEveryPieceFinds) {
  Random random{12345};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int lines = 1 + static_cast<int>(random.next(60));
    for (int i = 0; i < lines; ++i) bytes += tricky_line(random);
    const std::vector<std::string> expected = entries_of_every_piece(bytes);
    // Reads of one byte and of 97 split lines, dates and line ends at many places; the result must
    // not depend on where a read stops.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{97}, SIZE_MAX}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", reads of " + std::to_string(chunk));
      std::vector<std::string> entries;
      ASSERT_TRUE(load_entries(bytes, chunk, entries));
      ASSERT_EQ(entries, expected);
    }
  }
}

}  // namespace
}  // namespace callsum
