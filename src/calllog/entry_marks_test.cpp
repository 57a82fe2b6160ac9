#include "calllog/entry_marks.h"
#include "test_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace callsum {
namespace {

// The marks of every whole block that has its look ahead in `bytes`,
// one byte at a time.
std::vector<std::uint64_t> marks_one_by_one(const std::string& bytes) {
  std::vector<std::uint64_t> blocks;
  for (std::size_t block = 0; block + BLOCK + LOOK_AHEAD <= bytes.size(); block += BLOCK) {
    std::uint64_t marks = 0;
    for (int i = 0; i < BLOCK; ++i) {
      if (is_mark(bytes.data() + block + static_cast<std::size_t>(i)))
        marks |= std::uint64_t{1} << i;
    }
    blocks.push_back(marks);
  }
  return blocks;
}

// The marks the scanner finds, block by block, scanning on after each
// block with marks; checks where the scan stops.
std::vector<std::uint64_t> marks_scanned(MarkScanner scan, const std::string& bytes) {
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(bytes.size());
  std::vector<std::uint64_t> blocks;
  std::ptrdiff_t offset = 0;
  for (;;) {
    std::uint64_t marks = 0;
    std::ptrdiff_t found = scan(bytes.data(), offset, size, marks);
    EXPECT_EQ(found % BLOCK, 0);
    blocks.resize(static_cast<std::size_t>(found / BLOCK), 0);
    if (marks == 0) {
      EXPECT_LT(size - found, BLOCK + LOOK_AHEAD);
      return blocks;
    }
    blocks.push_back(marks);
    offset = found + BLOCK;
  }
}

TEST(ScanMarks, EveryScannerFindsTheMarksOneByOneWould) {
  std::vector<MarkScanner> scanners{scan_marks_baseline};
  if (mark_scanner() != scan_marks_baseline) scanners.push_back(mark_scanner());
  // The bytes that make marks, and the same with the high bit set, which
  // a signed comparison would take for others.
  const char alphabet[] = "//::\r\r\n\n\xaf\xba\x8d\x8axx";
  Random random{2024};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    std::uint32_t size = random.next(40 * BLOCK);
    for (std::uint32_t i = 0; i < size; ++i) bytes += alphabet[random.next(sizeof alphabet - 1)];
    // Whole dates too, which random bytes seldom make.
    for (int i = 0; i < 3 && size > 20; ++i)
      bytes.replace(random.next(size - 20), 17, "12/31/87 23:59:59");
    const std::vector<std::uint64_t> expected = marks_one_by_one(bytes);
    for (MarkScanner scan : scanners) {
      SCOPED_TRACE("round " + std::to_string(round) +
                   (scan == scan_marks_baseline ? ", baseline" : ", chosen"));
      ASSERT_EQ(marks_scanned(scan, bytes), expected);
    }
  }
}

// The line scan one byte at a time.
LineScan line_scan_one_by_one(const std::string& text, int count) {
  const char* bytes = text.data();
  int stop = 0;
  while (stop < count && !is_stop(bytes[stop])) ++stop;
  int heading = 0;
  while (heading < stop && !may_begin_heading(bytes + heading)) ++heading;
  return {stop, heading};
}

TEST(ScanLine, EveryScannerFindsTheStopAndTheHeadingOneByOneWould) {
  std::vector<LineScanner> scanners{scan_line_baseline};
  if (line_scanner() != scan_line_baseline) scanners.push_back(line_scanner());
  // The stops, the heading's letters, and bytes with the high bit set.
  const char alphabet[] = "\n\r\0OOOOEEEx \x8a\x8d\xcf";
  Random random{2027};
  for (int round = 0; round < 2000; ++round) {
    const int count = static_cast<int>(random.next(300));
    std::string bytes;
    for (int i = 0; i < count + LINE_SCAN_SLACK; ++i) {
      // Mostly bytes that are no stop, so that stops come late too.
      const bool plain = random.next(8) != 0;
      bytes += plain ? alphabet[3 + random.next(sizeof alphabet - 4)] : alphabet[random.next(3)];
    }
    if (count > 30 && random.next(2) == 0) {
      bytes.replace(random.next(static_cast<std::uint32_t>(count) - 20), 24, HEADING_MARK);
    }
    const LineScan expected = line_scan_one_by_one(bytes, count);
    for (LineScanner scan : scanners) {
      SCOPED_TRACE("round " + std::to_string(round) +
                   (scan == scan_line_baseline ? ", baseline" : ", chosen"));
      const LineScan found = scan(bytes.data(), count);
      ASSERT_EQ(found.stop, expected.stop);
      ASSERT_EQ(found.heading, expected.heading);
    }
  }
}

}  // namespace
}  // namespace callsum
