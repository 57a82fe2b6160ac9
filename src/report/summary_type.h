// The three kinds of summary: the whole log in one section, one section
// per year, or one per month.
#pragma once

namespace callsum {

enum class SummaryType { Combined = 0, ByYear = 1, ByMonth = 2 };

}  // namespace callsum
