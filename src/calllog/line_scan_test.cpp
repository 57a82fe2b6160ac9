#include "calllog/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "fake_platform.h"

namespace callsum {
namespace {

const std::string CALL = call_line("ALICE JONES  555-1234", "03/14/87", "09:15:02", "09:47:30");

struct ScanCase {
  const char* what;
  std::string bytes;
  long line;   // where the candidate line starts, or -1
  long slash;  // its '/'
  long rest;   // with no candidate: where the last line begun starts
};

TEST(FindCandidateLine, StopsOnlyAtLinesWithASlashFrom46On) {
  const std::string early = std::string(45, 'e') + "/ early slash\n";
  const std::string date_like = "/00/00 09:00:00\n";
  const std::string late = std::string(46, 'l') + date_like;
  const std::string long_plain = std::string(300, 'p') + "\n";
  const ScanCase cases[] = {
      {"no slash at all", "abc\ndef\nghi", -1, -1, 8},
      {"every line ended", "abc\ndef\n", -1, -1, 8},
      {"a slash at 45 is too early", early + early, -1, -1, 2 * long(early.size())},
      {"a slash at 46 may begin a date", early + late, long(early.size()),
       long(early.size()) + 46, -1},
      {"the first line counts from begin", late, 0, 46, -1},
      {"a first line of several blocks counts from begin", std::string(200, 'f') + date_like, 0,
       200, -1},
      {"a slash beyond one block of its line feed", long_plain + std::string(100, 'x') + date_like,
       301, 401, -1},
      {"a line plainly no entry, then a call", std::string(46, 'p') + "/ x\n" + CALL + "\n", 50,
       50 + 49, -1},
      {"a carriage return within the date asks for the full judgement",
       std::string(46, 'c') + "/0\r0/00 09:00:00 10:00:00\n", 0, 46, -1},
      {"a carriage return before the slash moves the date's bytes with it",
       std::string(40, 'c') + "\r" + std::string(6, 'c') + "/ plainly no date\r\n", -1, -1, 66},
      {"a date too near the end of the bytes asks for the full judgement",
       std::string(46, 'e') + "/00/0", 0, 46, -1},
      {"a line too long for one piece asks for it too",
       std::string(250, 'z') + "/ slash\n", 0, 250, -1},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const char* begin = c.bytes.data();
    LineScan scan = find_candidate_line(begin, begin + c.bytes.size());
    EXPECT_EQ(scan.line == nullptr ? -1 : scan.line - begin, c.line);
    EXPECT_EQ(scan.slash == nullptr ? -1 : scan.slash - begin, c.slash);
    EXPECT_EQ(scan.rest == nullptr ? -1 : scan.rest - begin, c.rest);
  }
}

TEST(FindCandidateLine, PassesOverLinesThatArePlainlyNoEntry) {
  // A '/' from 46 on without the date's second '/' and ':' after it.
  std::string plain = std::string(60, 'm') + "2/3 of the files\r\n";
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += plain;
  LineScan scan = find_candidate_line(bytes.data(), bytes.data() + bytes.size());
  EXPECT_EQ(scan.line, nullptr);
  EXPECT_EQ(scan.rest, bytes.data() + bytes.size());
}

// Small random logs built from the kinds of line that are hard to judge.
struct Random {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

std::string tricky_line(Random& random) {
  std::string line;
  switch (random.next(7)) {
    case 0: line = CALL; break;
    case 1: line = std::string(40 + random.next(12), 'n') + "03/14/87 09:15:02 10:00:00"; break;
    case 2: line = std::string(random.next(300), 'x'); break;
    case 3: line = std::string(random.next(260), 'y') + "/" + std::string(random.next(40), 'z'); break;
    case 4: line = std::string(200 + random.next(60), 'w') + CALL; break;
    case 5: line = std::string(random.next(60), ' ') + "ONLINE  OFFLINE  ELAPSED " + CALL; break;
    default: line = CALL.substr(0, 40 + random.next(30)); break;
  }
  // Carriage returns and NULs anywhere, now and then.
  for (int i = 0; i < 3 && !line.empty(); ++i) {
    std::uint32_t roll = random.next(10);
    std::size_t at = random.next(static_cast<std::uint32_t>(line.size()));
    if (roll == 0) line.insert(at, 1, '\r');
    if (roll == 1) line[at] = '\0';
  }
  return line + (random.next(4) == 0 ? "\n" : "\r\n");
}

// The entries found by judging every piece in full, without passing over
// any line.
std::vector<std::string> judged_piece_by_piece(const std::string& bytes) {
  FakeHost fake;
  fake.files["log"] = bytes;
  Platform platform = fake.platform();
  PlatformFile* file = platform.open_for_reading(platform.state, "log");
  char buffer[64];
  PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
  std::vector<std::string> entries;
  char piece[PIECE_BUFFER_SIZE];
  while (read_piece(reader, piece + 1) == PieceResult::piece) {
    std::int16_t length = 0;
    bool accepted = false;
    recognise_entry(piece, length, accepted);
    if (accepted) entries.emplace_back(piece, static_cast<std::size_t>(length) + 1);
  }
  platform.close_file(platform.state, file);
  return entries;
}

std::vector<std::string> loaded(const std::string& bytes, std::size_t chunk) {
  FakeHost fake;
  fake.files["log"] = bytes;
  fake.read_chunk = chunk;
  Platform platform = fake.platform();
  CallLog log{};
  EXPECT_EQ(load_call_log(platform, platform.open_for_reading(platform.state, "log"), log),
            LoadResult::loaded);
  std::vector<std::string> entries;
  for (int i = 0; i < log.count; ++i) {
    const char* at = log.table->slots[i].at;
    std::size_t length = 1 + static_cast<std::size_t>(text_length(at + 1));
    if (at[length] == '\n') ++length;
    entries.emplace_back(at, length);
  }
  release_call_log(platform, log);
  return entries;
}

TEST(LoadCallLog, PassingOverLinesFindsWhatJudgingEveryPieceFinds) {
  Random random{12345};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int lines = 1 + static_cast<int>(random.next(60));
    for (int i = 0; i < lines; ++i) bytes += tricky_line(random);
    std::vector<std::string> expected = judged_piece_by_piece(bytes);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{97}, SIZE_MAX}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", reads of " + std::to_string(chunk));
      ASSERT_EQ(loaded(bytes, chunk), expected);
    }
  }
}

}  // namespace
}  // namespace callsum
