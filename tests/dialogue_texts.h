// The console texts of the dialogue, as the tests expect them, with LF
// line ends. tests/e2e.py reads its texts from here too, so each stays a
// plain definition of string literals.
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
// What stands before a log name given as an argument.
inline const std::string LOG_ARGUMENT = "Log filename: ";
// What follows a name that is refused, before it is asked for again.
inline const std::string NOT_FOUND = " --- file not found\n\n";
inline const std::string TOO_LONG = " --- name too long\n\n";
// The phases of a run once its answers are settled, up to "Writing NAME".
inline const std::string PHASES = "\nReading ...\nSorting entries ...\nWriting results...\n";

}  // namespace callsum
