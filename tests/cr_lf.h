// Text with a carriage return before every line feed: the line ends of a
// log written as an MS-DOS text file, and what a terminal's output
// processing shows for each line feed.
#pragma once

#include <string>

namespace callsum {

inline std::string with_cr_lf(const std::string& text) {
  std::string changed;
  for (char c : text) {
    if (c == '\n') changed += '\r';
    changed += c;
  }
  return changed;
}

}  // namespace callsum
