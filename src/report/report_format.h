// The two forms of a report: the text made for reading, or the same
// totals as comma-separated values for spreadsheets and scripts.
#pragma once

namespace callsum {

enum class ReportFormat { text, csv };

}  // namespace callsum
