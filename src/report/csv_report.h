// The report as comma-separated values for spreadsheets.
#pragma once

#include "report/report_output.h"
#include "report/summary.h"

namespace callsum {

// The same totals as the text report: a header row, then a row per run
// in report order, each naming its period where the summary has one.
void write_csv_report(Report& report, const Summary& summary);

void write_csv_row(Report& report, PeriodRule rule, const ReportRun& run);

}  // namespace callsum
