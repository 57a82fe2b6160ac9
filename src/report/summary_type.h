// The kinds of summary: the whole log in one section, or one section per
// year, month, day, week (ISO 8601: Monday to Sunday) or quarter.
#pragma once

#include "calllog/log_date.h"

namespace callsum {

enum class SummaryType {
  Combined = 0,
  ByYear = 1,
  ByMonth = 2,
  ByDay = 3,
  ByWeek = 4,
  ByQuarter = 5
};

// A day, a week or a quarter is a stretch of the calendar: the entries
// of such a summary are placed by their real dates, and one whose date
// is none is left out.
inline bool places_by_real_date(SummaryType type) {
  switch (type) {
    case SummaryType::Combined:
    case SummaryType::ByYear:
    case SummaryType::ByMonth:
      return false;
    case SummaryType::ByDay:
    case SummaryType::ByWeek:
    case SummaryType::ByQuarter:
      return true;
  }
  return false;  // not reached: every type returns above
}

// What the sections are and how they are ordered: the kind of summary,
// and how the log's two-digit years are read (log_date.h).
struct PeriodRule {
  SummaryType type;
  int first_year = NO_FIRST_YEAR;
};

}  // namespace callsum
