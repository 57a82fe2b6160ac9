// What every writer shows of an entry's text beside the figures: a
// section's period and year, and a run's name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/summary.h"

namespace callsum {

// A section's period as its heading names it after "for " or, in the
// Combined summary, after "from ": "1987", "December, 1987", "March 5,
// 1987", "the week of March 2, 1987" (its Monday), "January to March,
// 1987", or the log's span "12/30/87 to 01/04/88". Bytes of the log, as
// they stand.
struct PeriodText {
  char text[64];
};

PeriodText period_text(const Summary& summary, CallEntry first);

// The year of the section that `first` opens, then a terminator: with a
// first year, the full year of two digits ("2003"); else, and for other
// characters, "19" and the two characters as they stand ("19 7").
struct YearText {
  char text[5];
};

YearText year_text(CallEntry first, int first_year);

// A section's period as machine-read formats name it, ISO 8601: "1987" by
// year, "1987-10" by month, "1987-03-05" by day, "1987-W01" by week (in
// the week's own year), "1987-Q1" by quarter; empty for the Combined
// summary and where the year is not of two digits or the month not 1 to
// 12.
struct IsoPeriod {
  char text[16];
};

IsoPeriod iso_period(PeriodRule rule, CallEntry first);

// A date as YYYY-MM-DD.
struct IsoDate {
  char text[16];
};

IsoDate iso_date(DatePoint date);

// What the console and the page say of the entries left out because
// their dates cannot be placed, ending in a full stop.
struct UnplacedText {
  char text[96];
};

UnplacedText unplaced_text(std::int64_t count);

// The bytes of a run's name as the machine-read formats give it: the
// whole name part, the blanks at its end removed.
std::size_t shown_name_size(CallEntry first);

}  // namespace callsum
