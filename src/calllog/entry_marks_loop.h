// The scan of entry_marks.h, built once for each instruction set by a
// source file that supplies the marks of one block. Everything here has
// internal linkage: the copies built for different processors must never
// be taken for one another.
#pragma once

#include <algorithm>
#include <bit>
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

// The line scan, from the stops and the heading's places of each step,
// bit i for byte i.
template <std::uint32_t (*stops_of)(const char*), std::uint32_t (*headings_of)(const char*)>
LineScan scan_line(const char* bytes, int count) {
  int heading = count;
  for (int at = 0; at < count; at += LINE_STEP) {
    const std::uint32_t stops = stops_of(bytes + at);
    const std::uint32_t headings = heading == count ? headings_of(bytes + at) : 0;
    if (headings != 0) heading = at + std::countr_zero(headings);
    if (stops != 0) {
      const int stop = std::min(at + std::countr_zero(stops), count);
      return {stop, std::min(heading, stop)};
    }
  }
  return {count, std::min(heading, count)};
}

}  // namespace
}  // namespace callsum
