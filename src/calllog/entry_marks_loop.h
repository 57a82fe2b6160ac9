// The scan of entry_marks.h, built once for each instruction set by a
// source file that supplies the marks of one block. Everything here has
// internal linkage: the copies built for different processors must never
// be taken for one another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/entry_marks.h"

namespace callsum {
namespace {

template <std::uint64_t (*marks_of)(const char*)>
std::ptrdiff_t scan_marks(const char* bytes, std::ptrdiff_t from, std::ptrdiff_t to,
                          std::uint64_t& marks) {
  for (; to - from >= BLOCK + LOOK_AHEAD; from += BLOCK) {
    std::uint64_t found = marks_of(bytes + from);
    if (found != 0) {
      marks = found;
      return from;
    }
  }
  marks = 0;
  return from;
}

}  // namespace
}  // namespace callsum
