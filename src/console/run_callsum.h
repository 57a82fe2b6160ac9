// A whole run of the program: the dialogue, reading, sorting, writing.
#pragma once

#include "platform/platform.h"

namespace callsum {

// The whole run for the command-line arguments; returns the exit status:
// 0 once a report has been written, 1 when the run failed or was broken
// off, 2 for an unknown option or a refused argument.
int run_callsum(int argc, const char* const* argv, const Platform& platform);

}  // namespace callsum
