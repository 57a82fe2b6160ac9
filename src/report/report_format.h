// The forms of a report: the text made for reading, or the same totals
// as comma-separated values for spreadsheets, as JSON for scripts, or as
// a page with a chart for a browser.
#pragma once

namespace callsum {

enum class ReportFormat { text, csv, json, html };

// How the text report and CSV write the log's text (names, years,
// months, dates): its bytes as they stand, or read as code page 437 and
// written as UTF-8. JSON and HTML are written in UTF-8 always.
enum class LogText { as_it_stands, utf8 };

}  // namespace callsum
