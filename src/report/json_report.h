// The report as JSON for scripts.
#pragma once

#include "report/report_output.h"
#include "report/summary.h"

namespace callsum {

// The totals as one JSON document in UTF-8, the log's text read as code
// page 437, ended by a line feed.
void write_json_report(Report& report, const Summary& summary);

}  // namespace callsum
