// What a report shows, in report order, for every format to walk as
// often as it needs: the sections (one for the Combined summary, one per
// year or month), each with its runs, one per name and number.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "calllog/call_log.h"
#include "report/summary_type.h"

namespace callsum {

// A run: the calls of one name and number in one section, shown with the
// text of its first entry.
struct ReportRun {
  CallEntry first;
  std::int64_t calls;
  std::int64_t seconds;  // summed over the calls whose times were logged
  std::int64_t not_logged;
};

struct ReportSection {
  std::size_t first_run;
  std::size_t run_count;
};

// The order of a section's runs: the report's name order, or the most
// time on line or the most calls first, runs of equal figures in name
// order.
enum class RunSort { name, time, calls };

// What chose the summarised entries besides the first year, and the
// order and number of each section's lines, as the command line gave
// them: each null (for top, 0) where it was not given.
struct NameMatch;  // calllog/name_match.h

struct GivenSelection {
  const char* from = nullptr;
  const char* to = nullptr;
  const NameMatch* match = nullptr;  // none when no --match was given
  const char* sort = nullptr;        // the word of --sort
  std::size_t top = 0;               // the count of --top: the most runs a section writes
};

struct Summary {
  SummaryType type;
  int first_year;         // how the log's years are read (log_date.h)
  LogSpan span;           // the dates the Combined heading shows, and the real dates' span
  std::int64_t unplaced;  // entries left out: their dates cannot be placed
  GivenSelection given;
  const char* log_name;  // as the user gave it
  const ReportRun* runs;
  std::size_t run_count;
  const ReportSection* sections;
  std::size_t section_count;
};

// The figures of runs summed.
struct RunTotals {
  std::int64_t calls;
  std::int64_t seconds;
  std::int64_t not_logged;
};

inline RunTotals totals_of(const ReportRun* runs, std::size_t count) {
  RunTotals totals{0, 0, 0};
  for (std::size_t r = 0; r < count; ++r) {
    totals.calls += runs[r].calls;
    totals.seconds += runs[r].seconds;
    totals.not_logged += runs[r].not_logged;
  }
  return totals;
}

// The runs of a section that the report writes, the first of its runs.
inline std::size_t shown_run_count(const Summary& summary, const ReportSection& section) {
  const std::size_t top = summary.given.top;
  return top == 0 ? section.run_count : std::min(section.run_count, top);
}

inline RunTotals section_totals(const Summary& summary, const ReportSection& section) {
  return totals_of(summary.runs + section.first_run, section.run_count);
}

}  // namespace callsum
