// Reading the CSV form of a report back, the way a spreadsheet or a
// script would: RFC 4180 fields, every row ending in CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace callsum {

using CsvRow = std::vector<std::string>;

// The rows of `text`; nothing when it is no such CSV: a quoted field not
// closed, or followed by anything but a comma or the row's end, a double
// quote in an unquoted field, or a row without its CR LF.
inline std::optional<std::vector<CsvRow>> read_csv(const std::string& text) {
  std::vector<CsvRow> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    CsvRow row;
    for (bool row_ended = false; !row_ended;) {
      std::string field;
      if (text[i] == '"') {
        for (++i;; ++i) {
          if (i == text.size()) return std::nullopt;
          if (text[i] == '"' && text.compare(i, 2, "\"\"") != 0) break;
          if (text[i] == '"') ++i;
          field += text[i];
        }
        ++i;
      } else {
        for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
          if (text[i] == '"') return std::nullopt;
          field += text[i];
        }
      }
      row.push_back(field);
      if (text.compare(i, 2, "\r\n") == 0) {
        row_ended = true;
        i += 2;
      } else if (i < text.size() && text[i] == ',') {
        ++i;
      } else {
        return std::nullopt;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// A guarded field as the log has it: one leading apostrophe removed.
inline std::string unguarded(const std::string& field) {
  return !field.empty() && field[0] == '\'' ? field.substr(1) : field;
}

}  // namespace callsum
