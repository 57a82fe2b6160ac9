// The block scan of late_slashes.h, built once for each instruction set
// by a source file that supplies the masks of a block. Everything here
// has internal linkage: the copies built for different processors must
// never be taken for one another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/late_slashes.h"

namespace callsum {
namespace {

// Bit i stands for byte i of a block.
struct BlockMasks {
  std::uint64_t slashes;
  std::uint64_t line_feeds;
};

// Bit p is set when a line feed stands among the DATE_SEARCH_START bytes
// before byte p of a block: a '/' there is too early in its line to
// begin a date.
inline std::uint64_t too_early_in_line(std::uint64_t line_feeds, std::uint64_t line_feeds_before) {
  static_assert(DATE_SEARCH_START == 46, "the steps below reach 46 bytes");
  // The block's own line feeds, each smeared over the bytes after it,
  // the reach doubling each step.
  std::uint64_t near = line_feeds << 1;  // 1 byte on
  near |= near << 1;                     // 1 to 2
  near |= near << 2;                     // 1 to 4
  near |= near << 4;                     // 1 to 8
  near |= near << 8;                     // 1 to 16
  near |= near << 16;                    // 1 to 32
  near |= near << 14;                    // 1 to 46
  // A line feed at bit h of the block before reaches this block's bytes
  // up to h - 18: fill down from there.
  std::uint64_t from_before = line_feeds_before >> (BLOCK - DATE_SEARCH_START);
  from_before |= from_before >> 1;
  from_before |= from_before >> 2;
  from_before |= from_before >> 4;
  from_before |= from_before >> 8;
  from_before |= from_before >> 16;
  from_before |= from_before >> 32;
  return near | from_before;
}

template <BlockMasks (*masks_of)(const char*)>
int scan_blocks(const char* blocks, int count, std::ptrdiff_t offset,
                std::uint64_t& line_feeds_before, LateSlashes* found) {
  int found_count = 0;
  std::uint64_t before = line_feeds_before;  // a local, which `found` cannot overwrite
  for (int i = 0; i < count; ++i) {
    BlockMasks masks = masks_of(blocks + i * BLOCK);
    std::uint64_t late = masks.slashes & ~too_early_in_line(masks.line_feeds, before);
    // Written for every block and kept only for one with late '/'s, so
    // no branch depends on the bytes: most blocks have none, but which
    // ones do is past predicting.
    found[found_count] =
        LateSlashes{offset + i * BLOCK, late, masks.line_feeds, before};
    found_count += late != 0;
    before = masks.line_feeds;
  }
  line_feeds_before = before;
  return found_count;
}

}  // namespace
}  // namespace callsum
