/*
 * Tests the reading of a call log layer by layer: recognise_entry judges one piece of text,
 * read_piece cuts bytes into pieces, and a LogReader hands out the accepted entries and keeps a
 * tally. Bytes come from a FakeHost, which holds them under the name "log" and can shorten reads,
 * fail a read or refuse a reservation. Most LogReader tests go through read_entries, which opens,
 * drains and closes a reader, so a test compares only the collected texts, the final status and
 * the tally.
 */
#include "calllog/call_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "test_texts.h"

namespace callsum {
namespace {

// The dates are deliberately out of order: BOB, used second, is the earliest (12/31/86). A test
// can then tell the first date in the file from the earliest one.
const std::string ALICE = call_line("ALICE JONES  555-1234", "03/14/87", "09:15:02", "09:47:30");
const std::string BOB = call_line("BOB SMITH  555-9876", "12/31/86", "23:59:00", "00:01:30");
const std::string CAROL = call_line("CAROL KING  555-0001", "01/02/88", "10:00:00", "10:20:00");

// One row of the table below. The date_index is compared only in accepted rows, so the 0 in
// refused rows has no meaning.
struct Recognition {
  const char* what;
  std::string text;
  bool accepted;
  int date_index;
};

TEST(RecogniseEntry, JudgesLengthHeadingAndTheDateAfterIndex46) {
  // With 44 characters before it, the date has its slashes at 46 and 49, and the colon of the time
  // is at 55, nine places after the first slash. The shortest entry is therefore 56 characters
  // long. At the other end, a date at 242 puts the colon at 253, the last place in a piece of 254.
  const std::string name44(44, 'N');
  const Recognition cases[] = {
      {"a call line", ALICE + "\n", true, 47},
      {"a last line without line feed", ALICE, true, 47},
      {"the shortest entry: date at 44, colon at 55", name44 + "03/14/87 09:", true, 44},
      {"one character short of the colon", name44 + "03/14/87 09", false, 0},
      {"the heading text anywhere", ALICE + " ONLINE  OFFLINE  ELAPSED\n", false, 0},
      {"heading words with single spaces are no heading", ALICE + " ONLINE OFFLINE ELAPSED\n", true,
       47},
      {"a date that begins before index 44", std::string(43, 'N') + "03/14/87 09:15:02\n", false,
       0},
      {"a slash in the number before the date",
       call_line(std::string(44, 'N') + "12/34", "03/14/87", "09:15:02", "09:47:30") + "\n", false,
       0},
      {"no second slash three places on", std::string(46, 'N') + " 03-14/87 09:15:02\n", false, 0},
      {"no colon nine places on", call_line("DORA", "03/14/87", "09.15.02", "09:47:30") + "\n",
       false, 0},
      {"a line without any slash", std::string(80, 'x') + "\n", false, 0},
      {"the latest date: at 242", std::string(242, 'N') + "03/14/87 09:", true, 242},
  };
  for (const Recognition& c : cases) {
    SCOPED_TRACE(c.what);
    // std::string::copy writes no terminating NUL, so the zeroed array supplies it. The size check
    // below keeps at least one zero after the text.
    char entry[PIECE_BUFFER_SIZE] = {};
    ASSERT_LT(c.text.size(), sizeof entry);
    c.text.copy(entry, c.text.size());
    const Judgement judgement = recognise_entry(entry);
    EXPECT_EQ(judgement.length, static_cast<int>(c.text.size()));
    EXPECT_EQ(judgement.accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(judgement.date_index, c.date_index);
    }
  }
}

// Whether recognise_entry takes `text`, given as a piece without line feed.
bool accepts(const std::string& text) {
  // There is no size check here, so callers must pass fewer than PIECE_BUFFER_SIZE characters. The
  // test below goes no further than PIECE_LIMIT.
  char entry[PIECE_BUFFER_SIZE] = {};
  text.copy(entry, text.size());
  return recognise_entry(entry).accepted;
}

// Tries the 24-character heading at each place that leaves the 17 characters of date and time at
// 44 to 60 untouched, for each length up to PIECE_LIMIT.
TEST(RecogniseEntry, RefusesTheHeadingTextAtEveryPlaceBesideTheDateAndOnlyWhole) {
  const std::string heading = "ONLINE  OFFLINE  ELAPSED";
  const std::size_t date_at = 44;
  const std::string date_and_time = "03/14/87 09:15:02";
  const std::size_t after_time = date_at + date_and_time.size();
  // The shortest length is 61 + 24 = 85, where the heading fits after the time in exactly one
  // place, at 61.
  for (std::size_t length = after_time + heading.size(); length <= PIECE_LIMIT; ++length) {
    std::string entry = std::string(date_at, 'N') + date_and_time;
    entry.resize(length, 'x');
    // The entry must be accepted with plain filler first, otherwise the refusals below would not
    // show that the heading caused them.
    ASSERT_TRUE(accepts(entry)) << length;
    std::string cut = entry;
    // Puts the first 23 characters of the heading at the very end, so that only its final D is
    // missing. A search that accepted a match cut off by the end of the text would refuse this
    // entry.
    cut.replace(length - heading.size() + 1, heading.size() - 1, heading, 0, heading.size() - 1);
    EXPECT_TRUE(accepts(cut)) << "the heading cut by the end, length " << length;
    for (std::size_t at = 0; at + heading.size() <= length; ++at) {
      // Skips places 21 to 60, where the heading would overwrite part of the date or time and the
      // entry could be refused for that instead.
      if (at + heading.size() > date_at && at < after_time) continue;
      std::string with_heading = entry;
      with_heading.replace(at, heading.size(), heading);
      EXPECT_FALSE(accepts(with_heading)) << "length " << length << ", at " << at;
      std::string one_off = with_heading;
      // The altered character moves along with the place, so all 24 positions get their turn. At 0
      // the O becomes a space; at 6 the first space becomes an underscore.
      std::size_t changed = at % heading.size();
      one_off[at + changed] = heading[changed] == ' ' ? '_' : ' ';
      EXPECT_TRUE(accepts(one_off)) << "length " << length << ", at " << at << ", " << changed;
    }
  }
}

// Collects pieces until read_piece returns something else, and leaves that final result in `last`,
// so the caller can tell the end of the file from a failure.
std::vector<std::string> pieces_of(const std::string& bytes, std::size_t chunk, PieceResult& last) {
  FakeHost fake;
  fake.files["log"] = bytes;
  fake.read_chunk = chunk;
  Platform platform = fake.platform();
  PlatformFile* file = platform.open_for_reading(platform.state, "log").file;
  // Far smaller than a long piece, so the reader has to put pieces together across several refills
  // even when the host limits no read.
  char buffer[5];
  PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
  std::vector<std::string> pieces;
  // One character more than the limit, for the NUL at which the copy into `pieces` stops.
  char text[PIECE_LIMIT + 1];
  while ((last = read_piece(reader, text)) == PieceResult::piece) pieces.emplace_back(text);
  platform.close_file(platform.state, file);
  return pieces;
}

struct Pieces {
  const char* what;
  std::string bytes;
  std::vector<std::string> texts;
};

TEST(ReadPiece, DropsCarriageReturnsStopsAtCtrlZAndCutsAt254) {
  const std::string long_line = std::string(300, 'x') + "\n";
  // Texts with a NUL need an explicit length, because a string built from a bare literal would
  // stop there. The Ctrl-Z literals are split before "cd" because c and d are hex digits and would
  // be taken into the \x escape.
  const Pieces cases[] = {
      {"CR LF line ends", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
      {"a last line without line end", "ab\ncd", {"ab\n", "cd"}},
      {"carriage returns anywhere", "a\rb\r\r\n\r", {"ab\n"}},
      {"Ctrl-Z ends the text", std::string("ab\n\x1a") + "cd\n", {"ab\n"}},
      {"Ctrl-Z inside a line",
       "ab\x1a"
       "cd\n",
       {"ab"}},
      {"NUL ends the kept text of its piece", std::string("a\0b\ncd\n", 7), {"a", "cd\n"}},
      {"a long line is judged in pieces",
       long_line,
       {std::string(254, 'x'), std::string(46, 'x') + "\n"}},
      {"carriage returns do not count towards 254",
       std::string(254, 'x') + "\r\n",
       {std::string(254, 'x'), "\n"}},
      {"a CR LF end that just fits a piece",
       std::string(253, 'x') + "\r\n" + "y\r\n",
       {std::string(253, 'x') + "\n", "y\n"}},
      {"an empty file", "", {}},
  };
  for (const Pieces& c : cases) {
    // Reads of one byte separate a CR from its LF, and reads of three break lines at shifting
    // places. The pieces must be the same for each size.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk));
      PieceResult last = PieceResult::piece;
      EXPECT_EQ(pieces_of(c.bytes, chunk, last), c.texts);
      EXPECT_EQ(last, PieceResult::end);
    }
  }
}

TEST(ReadPiece, APieceUnderWayAtAReadErrorIsNotJudged) {
  FakeHost fake;
  fake.files["log"] = "ab\ncd\n";
  // The four bytes before the error are "ab", the line feed and "c", so one piece is complete and
  // a second has just begun.
  fake.read_error_after = 4;
  Platform platform = fake.platform();
  PlatformFile* file = platform.open_for_reading(platform.state, "log").file;
  char buffer[16];
  PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
  char text[PIECE_LIMIT + 1];
  ASSERT_EQ(read_piece(reader, text), PieceResult::piece);
  EXPECT_STREQ(text, "ab\n");
  // The lone "c" must not come out as a last line without line end, which is what it would be at a
  // normal end of file.
  EXPECT_EQ(read_piece(reader, text), PieceResult::failed);
  platform.close_file(platform.state, file);
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// What one pass over a log produced, copied out so that it outlives the reader. The status is the
// one that ended the loop, either end or failed.
struct Read {
  EntryStatus status;
  std::vector<std::string> texts;
  std::vector<int> date_indexes;
  LogTally tally;
};

// Reads every entry that `selection` hands out; the texts up to their
// line feed.
Read read_entries(FakeHost& fake, const std::string& bytes,
                  EntrySelection selection = EntrySelection{}) {
  fake.files["log"] = bytes;
  Platform platform = fake.platform();
  // The opened file goes straight to the reader and is not kept here, so close_log_reader is the
  // only place that gives it back. Tests check this through open_files and reserved_bytes.
  LogReader reader;
  open_log_reader(reader, platform, platform.open_for_reading(platform.state, "log").file,
                  selection);
  Read read{};
  for (;;) {
    NextEntry next = next_entry(reader);
    read.status = next.status;
    if (next.status != EntryStatus::entry) break;
    read.texts.emplace_back(next.entry.text,
                            static_cast<std::size_t>(text_length(next.entry.text)));
    read.date_indexes.push_back(next.entry.date_index);
  }
  // The tally belongs to the reader, so it is copied before closing.
  read.tally = reader.tally;
  close_log_reader(reader);
  return read;
}

TEST(LogReader, HandsOutTheEntriesInFileOrderWithTheirDates) {
  FakeHost fake;
  std::string heading = std::string(60, ' ') + "ONLINE  OFFLINE  ELAPSED";
  // The heading, the short line and the empty line are passed over without a trace: they count
  // neither as taken nor as left out.
  Read read = read_entries(fake, crlf({heading, ALICE, "a short line", BOB, "", CAROL}));
  ASSERT_EQ(read.status, EntryStatus::end);
  EXPECT_EQ(read.texts, (std::vector<std::string>{ALICE, BOB, CAROL}));
  EXPECT_EQ(read.date_indexes[1], 47);
  EXPECT_STREQ(read.tally.span.first_date, "03/14/87");  // file order, not date order
  EXPECT_STREQ(read.tally.span.last_date, "01/02/88");
  EXPECT_EQ(read.tally.taken, 3);
  EXPECT_EQ(read.tally.left_out, 0);
  EXPECT_EQ(fake.open_files, 0);
  EXPECT_EQ(fake.reserved_bytes, 0u);
}

TEST(LogReader, ALogWithoutEntriesHasAnEmptySpan) {
  // Both an empty file and a file whose only line is no entry must end normally, with empty
  // strings as dates.
  for (const std::string& bytes : {std::string(), crlf({"only a short line"})}) {
    FakeHost fake;
    Read read = read_entries(fake, bytes);
    ASSERT_EQ(read.status, EntryStatus::end);
    EXPECT_TRUE(read.texts.empty());
    EXPECT_STREQ(read.tally.span.first_date, "");
    EXPECT_STREQ(read.tally.span.last_date, "");
  }
}

// The span of real dates is the earliest and latest of the entries whose
// dates are real, whatever their order and whatever dates that are none
// lie between: in random logs, read as 19yy and with a first year.
TEST(LogReader, TheSpanOfRealDatesIsTheirEarliestAndLatest) {
  // Mixes usable parts with ones out of range and ones that are not digits. Some depend on the
  // rest of the date: 29 to 31 are real only in some months.
  const char* const days[] = {"01", "15", "28", "29", "30", "31", "00", "32", "1A", " 5"};
  const char* const months[] = {"01", "02", "06", "12", "00", "13", "0x"};
  const char* const years[] = {"00", "49", "50", "79", "86", "99", "A7", " 8"};
  // The fixed seed makes a failing round repeatable.
  Random random{4242};
  for (int round = 0; round < 300; ++round) {
    // Odd rounds read the years as 1950 to 2049, so "49" is later than "50" there but earlier in
    // even rounds. It also decides whether 02/29/00 is real: 2000 has that day, 1900 does not.
    const int first_year = round % 2 == 0 ? NO_FIRST_YEAR : 1950;
    std::string log;
    bool any = false;
    DatePoint earliest{}, latest{};
    const int entries = 1 + static_cast<int>(random.next(12));
    for (int e = 0; e < entries; ++e) {
      // The arguments 7, 10 and 8 are the sizes of the three tables and must change with them.
      const std::string date = std::string(months[random.next(7)]) + "/" + days[random.next(10)] +
                               "/" + years[random.next(8)];
      log += call_line("CALLER  555-0100", date, "10:00:00", "10:01:00") + "\r\n";
      // The expected span uses the same date functions as the reader, so this test covers how
      // dates are gathered into a span, not how a single date is read.
      const LogDate read = read_log_date(date.c_str(), first_year);
      if (!read.digits || !is_real_date(read.point)) continue;
      // The first real date is taken without comparing, because earliest and latest start as
      // zeros, and a zero point would stay the earliest for good.
      if (!any || compare_points(read.point, earliest) < 0) earliest = read.point;
      if (!any || compare_points(read.point, latest) > 0) latest = read.point;
      any = true;
    }
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + log);
    EntrySelection selection{{}, true};
    selection.first_year = first_year;
    selection.real_dates = true;
    FakeHost fake;
    const Read read = read_entries(fake, log, selection);
    ASSERT_EQ(read.status, EntryStatus::end);
    ASSERT_EQ(has_real_dates(read.tally.span), any);
    if (!any) continue;
    EXPECT_EQ(compare_points(read.tally.span.earliest, earliest), 0);
    EXPECT_EQ(compare_points(read.tally.span.latest, latest), 0);
  }
}

// Bare line feeds, reads of any size and a read buffer that could not be
// reserved give the same entries.
TEST(LogReader, ReadsTheSameEntriesWhateverTheLineEndsSizeOrBuffer) {
  std::vector<std::string> lines;
  // Odd indexes give ALICE, so the last of the 500 entries, index 499, is hers, which is the last
  // date expected below.
  for (int i = 0; i < 500; ++i) lines.push_back(i % 2 ? ALICE : BOB);
  std::string bare_lf;
  for (const std::string& line : lines) bare_lf += line + "\n";

  FakeHost with_crlf;
  EXPECT_EQ(read_entries(with_crlf, crlf(lines)).texts, lines);
  FakeHost bare;
  EXPECT_EQ(read_entries(bare, bare_lf).texts, lines);
  FakeHost pipe;
  pipe.read_chunk = 7;
  Read from_pipe = read_entries(pipe, crlf(lines));
  EXPECT_EQ(from_pipe.texts, lines);
  EXPECT_STREQ(from_pipe.tally.span.last_date, "03/14/87");
  FakeHost no_buffer;
  no_buffer.fail_reserve_call = 1;
  EXPECT_EQ(read_entries(no_buffer, crlf(lines)).texts, lines);
  EXPECT_EQ(no_buffer.reserved_bytes, 0u);
}

TEST(LogReader, ATextWithoutLineFeedEndsWhereItsPieceEnded) {
  // A line of two entries: the first is cut at 254 characters, the rest
  // is an entry of its own; then an entry cut short by a NUL.
  std::string first = ALICE;
  // Padding to 254 fills exactly one piece, so BOB starts at the first character of the next and
  // keeps his date at its usual index.
  first.resize(254, ' ');
  std::string with_nul = CAROL + std::string("\0 trailing", 10);
  FakeHost fake;
  Read read = read_entries(fake, crlf({first + BOB, with_nul, ALICE}));
  ASSERT_EQ(read.status, EntryStatus::end);
  EXPECT_EQ(read.texts, (std::vector<std::string>{first, BOB, CAROL, ALICE}));
}

TEST(LogReader, HandsOutTheFirst8000EntriesAndCountsTheRestUnlessAllAreAsked) {
  std::vector<std::string> lines;
  for (int i = 0; i < MAX_ENTRIES + 5; ++i) {
    // CAROL at index 7999 is the last entry within the limit and BOB at 8000 the first beyond it.
    // An error of one in either direction changes the last text and the last date.
    lines.push_back(i == MAX_ENTRIES - 1 ? CAROL : i == MAX_ENTRIES ? BOB : ALICE);
  }
  FakeHost fake;
  Read read = read_entries(fake, crlf(lines));
  ASSERT_EQ(read.status, EntryStatus::end);
  EXPECT_EQ(read.texts.size(), std::size_t{MAX_ENTRIES});
  EXPECT_EQ(read.tally.left_out, 5);
  EXPECT_EQ(read.texts.back(), CAROL);
  // The span covers only entries handed out, so it ends with CAROL although ALICE ends the file.
  EXPECT_STREQ(read.tally.span.last_date, "01/02/88");

  Read every = read_entries(fake, crlf(lines), EntrySelection{{}, true});
  EXPECT_EQ(every.texts, lines);
  EXPECT_EQ(every.tally.taken, MAX_ENTRIES + 5);
  EXPECT_EQ(every.tally.left_out, 0);
  EXPECT_STREQ(every.tally.span.last_date, "03/14/87");
}

std::string dated(const std::string& date) {
  return call_line("ALICE", date, "09:00:00", "09:01:00");
}

// The window is applied before the limit, and its span is that of the
// entries inside it; a date that is not six digits cannot be placed.
TEST(LogReader, AWindowHandsOutTheEntriesInsideItAndCountsTheUnplaced) {
  GivenDate from = parse_given_date("1988", NO_FIRST_YEAR);
  GivenDate to = parse_given_date("1988-06", NO_FIRST_YEAR);
  ASSERT_TRUE(from.valid && to.valid);
  // The window runs from (1988, 0, 0) up to but not including (1988, 7, 0).
  const EntrySelection window{window_of(&from, &to), false};
  std::vector<std::string> lines;
  // More entries than the limit lie before the window. If they counted towards it, nothing inside
  // the window would be handed out.
  for (int i = 0; i < MAX_ENTRIES + 2; ++i) lines.push_back(dated("12/31/87"));
  for (int i = 0; i < MAX_ENTRIES + 2; ++i)
    lines.push_back(dated(i == 0 ? "00/00/88" : "06/30/88"));
  // Equals the upper bound (1988, 7, 0) exactly and so falls outside. The two lines after it have
  // a non-digit in the month or day and make up the unplaced count of 2.
  lines.push_back(dated("07/00/88"));
  lines.push_back(dated(" 6/01/88"));
  lines.push_back(dated("06/0a/88"));
  FakeHost fake;
  Read read = read_entries(fake, crlf(lines), window);
  ASSERT_EQ(read.status, EntryStatus::end);
  EXPECT_EQ(read.tally.taken, MAX_ENTRIES);
  EXPECT_EQ(read.tally.left_out, 2);
  EXPECT_EQ(read.tally.unplaced, 2);
  EXPECT_STREQ(read.tally.span.first_date, "00/00/88");
  EXPECT_STREQ(read.tally.span.last_date, "06/30/88");

  Read without = read_entries(fake, crlf(lines));
  EXPECT_EQ(without.tally.unplaced, 0) << "no window, nothing placed";
  EXPECT_STREQ(without.tally.span.first_date, "12/31/87");
}

TEST(LogReader, MemoryStaysBoundedForAHugeLogOfFewEntries) {
  // Long enough to hold an entry but without a slash, so each filler line is read in full and
  // refused.
  std::string filler = std::string(200, '-') + "\r\n";
  std::string bytes = crlf({ALICE});
  while (bytes.size() < 8 * 1024 * 1024) bytes += filler;
  bytes += crlf({BOB});
  FakeHost fake;
  Read read = read_entries(fake, bytes);
  ASSERT_EQ(read.status, EntryStatus::end);
  EXPECT_EQ(read.texts, (std::vector<std::string>{ALICE, BOB}));
  // The log is over 8 MiB, at least 128 times this bound, so a reader that kept the file in memory
  // would fail here.
  EXPECT_LT(fake.peak_reserved_bytes, std::size_t{64} * 1024);
}

TEST(LogReader, AReadErrorFailsTheRead) {
  FakeHost fake;
  // ALICE's line end takes two of the ten bytes, so the error strikes eight bytes into BOB's line.
  fake.read_error_after = static_cast<long>(ALICE.size()) + 10;
  Read read = read_entries(fake, crlf({ALICE, BOB, CAROL}));
  EXPECT_EQ(read.status, EntryStatus::failed);
  EXPECT_EQ(fake.open_files, 0);
  EXPECT_EQ(fake.reserved_bytes, 0u);
}

}  // namespace
}  // namespace callsum
