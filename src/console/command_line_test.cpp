#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace callsum {
namespace {

CommandLine read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "callsum");
  return read_command_line(static_cast<int>(arguments.size()), arguments.data());
}

struct FormatCase {
  const char* what;
  std::vector<const char*> arguments;
  ReportFormat format;
  std::string refusal;
};

TEST(ReadCommandLine, SettlesOneFormat) {
  const FormatCase cases[] = {
      {"none is text", {"calls.log", "c", "out.txt"}, ReportFormat::text, ""},
      {"--csv", {"--csv"}, ReportFormat::csv, ""},
      {"--json after the names", {"calls.log", "c", "out.txt", "--json"}, ReportFormat::json, ""},
      {"a format twice is one", {"--html", "calls.log", "--html"}, ReportFormat::html, ""},
      {"a format after -- is a name", {"--json", "--", "--csv"}, ReportFormat::json, ""},
      {"three name the first two of --csv, --json, --html",
       {"--html", "--json", "--csv"},
       ReportFormat::text,
       "--csv and --json cannot be used together"},
      {"an unknown option is told first",
       {"--csv", "--json", "--x"},
       ReportFormat::text,
       "unknown option '--x'"},
      {"two formats are told before a date",
       {"--from", "x", "--json", "--csv"},
       ReportFormat::text,
       "--csv and --json cannot be used together"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = read(c.arguments);
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(std::string(line.refusal), c.refusal);
  }
}

}  // namespace
}  // namespace callsum
