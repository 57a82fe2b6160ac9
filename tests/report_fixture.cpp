#include "report_fixture.h"

#include "report/call_groups.h"
#include "report/summary_report.h"

namespace callsum {

Summarised summarise_log(FakeHost& fake, const std::string& log, SummaryType type,
                         ReportFormat format, EntrySelection selection) {
  Platform platform = fake.platform();
  fake.files["calls.log"] = log;
  LogReader reader;
  open_log_reader(reader, platform, platform.open_for_reading(platform.state, "calls.log").file,
                  selection);
  CallGroups groups = make_call_groups(platform, type);
  Summarised summarised;
  NextEntry next = next_entry(reader);
  bool gathered = true;
  for (; gathered && next.status == EntryStatus::entry; next = next_entry(reader)) {
    gathered = add_entry(groups, next.entry);
  }
  close_log_reader(reader);
  summarised.tally = reader.tally;
  summarised.read = gathered && next.status == EntryStatus::end && make_room_for_runs(groups);
  if (summarised.read) {
    order_runs(groups);
    summarised.written =
        write_summary(platform, platform.create_for_writing(platform.state, "out"),
                      summary_of(groups, reader.tally.span, "calls.log"), format);
    summarised.report = fake.files["out"];
  }
  release_call_groups(groups);
  return summarised;
}

}  // namespace callsum
