// Writing a report in the format asked for.
#pragma once

#include "platform/platform.h"
#include "report/report_format.h"
#include "report/summary.h"

namespace callsum {

// Writes the summary into `file`, a report open for writing, in `format`
// with the log's text as `log_text` says, and closes it. False when a
// write or the closing failed: what was written is then no whole report.
bool write_summary(const Platform& platform, PlatformFile* file, const Summary& summary,
                   ReportFormat format, LogText log_text);

}  // namespace callsum
