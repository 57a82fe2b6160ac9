// The report made for reading, written from the summary's sections and
// runs in report order.
#pragma once

#include "report/report_output.h"
#include "report/summary.h"

namespace callsum {

// Per section a heading and a total line per run, lines ended by CR LF.
void write_text_report(Report& report, const Summary& summary);

// The heading of the section that `first` opens.
void write_section_header(Report& report, const Summary& summary, CallEntry first);

// The total line of a run: "%s  %5d   %3lld:%02d:%02d   %5d" with the
// name part cut or padded to the name column, the figures widened as
// their formats widen them.
void write_total_line(Report& report, const ReportRun& run);

}  // namespace callsum
