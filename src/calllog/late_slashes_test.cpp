#include "calllog/late_slashes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace callsum {
namespace {

// The late '/'s of `bytes`, which begin a line, one byte at a time: those
// with no line feed among the DATE_SEARCH_START bytes before them.
std::vector<std::uint64_t> late_slashes_one_by_one(const std::string& bytes) {
  std::vector<std::uint64_t> blocks(bytes.size() / BLOCK, 0);
  long line_start = 0;
  for (long i = 0; i < static_cast<long>(blocks.size()) * BLOCK; ++i) {
    if (bytes[static_cast<std::size_t>(i)] == '\n') line_start = i + 1;
    if (bytes[static_cast<std::size_t>(i)] == '/' && i - line_start >= DATE_SEARCH_START) {
      blocks[static_cast<std::size_t>(i / BLOCK)] |= std::uint64_t{1} << (i % BLOCK);
    }
  }
  return blocks;
}

// The late '/'s the scanner finds, block by block, in runs of `run`
// blocks, the state carried from run to run.
std::vector<std::uint64_t> late_slashes_scanned(BlockScanner scan, const std::string& bytes,
                                                int run) {
  std::vector<std::uint64_t> blocks(bytes.size() / BLOCK, 0);
  std::uint64_t line_feeds_before = LINE_FEEDS_BEFORE_START;
  int total = static_cast<int>(blocks.size());
  for (int first = 0; first < total; first += run) {
    int count = total - first < run ? total - first : run;
    LateSlashes found[RUN_BLOCKS];
    int found_count = scan(bytes.data() + first * BLOCK, count, first * BLOCK, line_feeds_before,
                           found);
    for (int i = 0; i < found_count; ++i) {
      EXPECT_NE(found[i].slashes, 0u);
      blocks[static_cast<std::size_t>(found[i].offset / BLOCK)] = found[i].slashes;
    }
  }
  return blocks;
}

struct Random {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

TEST(ScanBlocks, EveryScannerFindsTheLateSlashesOneByOneWould) {
  std::vector<BlockScanner> scanners{scan_blocks_baseline};
  if (block_scanner() != scan_blocks_baseline) scanners.push_back(block_scanner());
  Random random{2024};
  for (int round = 0; round < 200; ++round) {
    // Lines of every length around the date's place, and bytes with the
    // high bit set, which a signed comparison would take for others.
    std::string bytes;
    while (bytes.size() < 40 * BLOCK) {
      std::uint32_t length = random.next(round % 2 == 0 ? 60 : 300);
      for (std::uint32_t i = 0; i < length; ++i) {
        std::uint32_t roll = random.next(8);
        bytes += roll == 0 ? '/' : roll == 1 ? '\xaf' : roll == 2 ? '\x8a' : 'x';
      }
      bytes += '\n';
    }
    bytes.resize(40 * BLOCK);
    const std::vector<std::uint64_t> expected = late_slashes_one_by_one(bytes);
    for (BlockScanner scan : scanners) {
      for (int run : {1, 7, RUN_BLOCKS}) {
        SCOPED_TRACE("round " + std::to_string(round) + ", runs of " + std::to_string(run) +
                     (scan == scan_blocks_baseline ? ", baseline" : ", chosen"));
        ASSERT_EQ(late_slashes_scanned(scan, bytes, run), expected);
      }
    }
  }
}

}  // namespace
}  // namespace callsum
