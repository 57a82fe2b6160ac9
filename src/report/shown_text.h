// What every writer shows of an entry's text beside the figures: a
// section's period and year, and a run's name.
#pragma once

#include <cstddef>

#include "report/summary.h"

namespace callsum {

// A section's period as its heading names it after "for " or, in the
// Combined summary, after "from ": "1987", "December, 1987", or the
// log's span "12/30/87 to 01/04/88". Bytes of the log, as they stand.
struct PeriodText {
  char text[64];
};

PeriodText period_text(const Summary& summary, CallEntry first);

// The year of the section that `first` opens: "19" and the two characters
// of its date's year as they stand, then a terminator.
struct YearText {
  char text[5];
};

YearText year_text(CallEntry first);

// The bytes of a run's name as the machine-read formats give it: the
// whole name part, the blanks at its end removed.
std::size_t shown_name_size(CallEntry first);

}  // namespace callsum
