// The report as a page for a browser.
#pragma once

#include "report/report_output.h"
#include "report/summary.h"

namespace callsum {

// The totals as one page of HTML in UTF-8 with its styles and an SVG
// chart inline, the log's text read as code page 437.
void write_html_report(Report& report, const Summary& summary);

}  // namespace callsum
