// The three kinds of summary: the whole log in one section, one section
// per year, or one per month.
#pragma once

#include "calllog/log_date.h"

namespace callsum {

enum class SummaryType { Combined = 0, ByYear = 1, ByMonth = 2 };

// What the sections are and how they are ordered: the kind of summary,
// and how the log's two-digit years are read (log_date.h).
struct PeriodRule {
  SummaryType type;
  int first_year = NO_FIRST_YEAR;
};

}  // namespace callsum
