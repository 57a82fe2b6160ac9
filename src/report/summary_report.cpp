/*
 * Sends a summary to the writer of the chosen format through one Report, whose failed flag gathers
 * write errors, and answers for the whole only once the buffer is flushed and the file closed.
 */
#include "report/summary_report.h"

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/text_report.h"

namespace callsum {

bool write_summary(const Platform& platform, PlatformFile* file, const Summary& summary,
                   ReportFormat format, LogText log_text) {
  Report report{.platform = &platform,
                .file = file,
                .buffer = {},
                .used = 0,
                .failed = false,
                .log_text = log_text};
  switch (format) {
    case ReportFormat::text:
      write_text_report(report, summary);
      break;
    case ReportFormat::csv:
      write_csv_report(report, summary);
      break;
    case ReportFormat::json:
      write_json_report(report, summary);
      break;
    case ReportFormat::html:
      write_html_report(report, summary);
      break;
  }
  flush_report(report);
  // The file is closed even when a write failed, so it is never left open.
  bool closed = platform.close_file(platform.state, file);
  return closed && !report.failed;
}

}  // namespace callsum
