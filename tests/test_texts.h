// Small helpers shared by the tests: texts, and random draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace callsum {

// Text with a carriage return before every line feed: the line ends of a
// log written as an MS-DOS text file, and what a terminal's output
// processing shows for each line feed.
inline std::string with_cr_lf(const std::string& text) {
  std::string changed;
  for (char c : text) {
    if (c == '\n') changed += '\r';
    changed += c;
  }
  return changed;
}

// The text with blanks after it up to `width` characters; a longer text
// stays whole.
inline std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// How many times `part` stands in `text`, overlapping ones too.
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A small generator of the tests' own, so that every host draws the same
// cases.
struct Random {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

}  // namespace callsum
