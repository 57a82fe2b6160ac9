/*
 * Carries a log given as a string through gathering, ordering and writing on the fake platform,
 * and hands back the report or the number of reserves. Both runs share gather_from_fake and end
 * with release_gathered, even when gathering failed.
 */
#include "report_fixture.h"

#include "report/cp437.h"
#include "report/log_gathering.h"
#include "report/summary_report.h"

namespace callsum {

namespace {

void gather_from_fake(Gathered& gathered, const Platform& platform, FakeHost& fake,
                      const std::string& log, SummaryType type, EntrySelection selection,
                      RunSort sort = RunSort::name) {
  fake.files["calls.log"] = log;
  gather_log(gathered, platform, platform.open_for_reading(platform.state, "calls.log").file,
             selection, type, LogSource::named, sort);
}

}  // namespace

int reserves_of_gathering(FakeHost& fake, const std::string& log, SummaryType type,
                          EntrySelection selection, RunSort sort) {
  const Platform platform = fake.platform();
  Gathered gathered;
  gather_from_fake(gathered, platform, fake, log, type, selection, sort);
  release_gathered(gathered);
  // Nothing here sets this count back, so start with a new fake to count one gathering alone.
  return fake.reserve_calls;
}

std::string cp437_characters(const std::string& bytes) {
  std::string utf8;
  for (char byte : bytes) {
    char character[UTF8_ROOM];
    // Without the cast, a byte such as 0x81 would be -127 instead of 129 where char is signed. The
    // length comes from put_utf8, so no terminator is needed.
    utf8.append(character, put_utf8(character, cp437_character(static_cast<unsigned char>(byte))));
  }
  return utf8;
}

Summarised summarise_log(FakeHost& fake, const std::string& log, SummaryType type,
                         ReportFormat format, EntrySelection selection, LogText log_text) {
  Platform platform = fake.platform();
  Gathered gathered;
  gather_from_fake(gathered, platform, fake, log, type, selection);
  Summarised summarised;
  summarised.tally = gathered.tally;
  summarised.read = gathered.result == GatherResult::gathered;
  if (summarised.read) {
    order_gathered(gathered);
    summarised.written = write_summary(platform, fake.create_file("out"),
                                       summary_of(gathered, "calls.log", {}), format, log_text);
    // Taken whether or not writing succeeded, so look at `written` before relying on it.
    summarised.report = fake.files["out"];
  }
  release_gathered(gathered);
  return summarised;
}

}  // namespace callsum
