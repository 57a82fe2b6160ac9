// Small text helpers shared by the tests.
#pragma once

#include <cstddef>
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

}  // namespace callsum
