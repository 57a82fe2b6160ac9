// The forms of a report: the text made for reading, or the same totals
// as comma-separated values for spreadsheets, as JSON for scripts, or as
// a page with a chart for a browser.
#pragma once

namespace callsum {

enum class ReportFormat { text, csv, json, html };

}  // namespace callsum
