// The formats of a report, one file each, all written from the summary's
// sections and runs in report order.
#pragma once

#include <cstddef>

#include "report/report_output.h"
#include "report/summary.h"

namespace callsum {

// The text made for reading: per section a heading and a total line per
// run, lines ended by CR LF.
void write_text_report(Report& report, const Summary& summary);

// The heading of the section that `first` opens.
void write_section_header(Report& report, const Summary& summary, CallEntry first);

// The total line of a run: "%s  %5d   %3lld:%02d:%02d   %5d" with the
// name part cut or padded to the name column, the figures widened as
// their formats widen them.
void write_total_line(Report& report, const ReportRun& run);

// The same totals as comma-separated values: a header row, then a row
// per run, each naming its period where the summary has one.
void write_csv_report(Report& report, const Summary& summary);

void write_csv_row(Report& report, SummaryType type, const ReportRun& run);

// The totals as one JSON document in UTF-8, the log's text read as code
// page 437, ended by a line feed.
void write_json_report(Report& report, const Summary& summary);

// The totals as one page of HTML in UTF-8 with its styles and an SVG
// chart inline, the log's text read as code page 437.
void write_html_report(Report& report, const Summary& summary);

}  // namespace callsum
