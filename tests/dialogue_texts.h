// The console texts of the dialogue, as the tests expect them, with LF
// line ends.
#pragma once

#include <string>

namespace callsum {

inline const std::string GREETING =
    "\nTelvane call log summary V 1.01  5/88\n"
    "callsum: calls and time on line for every name and number\n\n";
inline const std::string LOG_PROMPT = "Enter log filename <TELVANE.FON>: ";
inline const std::string MENU =
    "\n\nChoose summary type -\n  <C>ombined summary\n  by <Y>ear\n  by <M>onth\n\n"
    "Enter C, Y, or M  <C>: ";
inline const std::string OUTPUT_PROMPT = "Enter output filename <LOG.ALL>: ";

}  // namespace callsum
