// Fuzzes whole runs on arbitrary log bytes, taken as a log and summarised
// in all three ways through the in-memory platform: every report must
// keep its layout and account for every entry read, and the three kinds
// must add up to the same totals. --all gives the same reports as long
// as the log holds no more than 8000 entries, and --utf8 writes the
// report's bytes as their characters. A run by day, week or quarter
// counts the entries of no real date as unplaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "log_checks.h"
#include "report_fixture.h"

namespace callsum {
namespace {

// --- The names matched

std::string folded_text(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Each a to z in the other case, and A to Z too.
std::string other_case(std::string text) {
  for (char& c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
  }
  return text;
}

// The name part of an entry as entries_loaded gives it: its date's index,
// then its text.
std::string name_part_of(const std::string& entry) {
  return entry.substr(1, static_cast<unsigned char>(entry[0]) - 1u);
}

// A piece of an entry's name part, in the other case, at a place the log
// chooses: across the 50th character where the name part is long enough.
std::string text_of(const std::vector<std::string>& entries, std::size_t pick) {
  const std::string name = name_part_of(entries[pick % entries.size()]);
  const std::size_t length = 1 + pick % 9;
  const std::size_t start = name.size() >= 52 && pick % 2 == 0
                                ? 47
                                : pick % (name.size() - std::min(length, name.size()) + 1);
  return other_case(name.substr(start, length));
}

void check_match(const std::string& log, const std::vector<std::string>& entries) {
  if (entries.empty()) return;
  const std::string texts[] = {text_of(entries, log.size()),
                               text_of(entries, static_cast<unsigned char>(log[0]) * 7u + 3)};
  for (std::size_t given = 1; given <= 2; ++given) {
    std::vector<const char*> options;
    std::string by_hand;
    for (std::size_t t = 0; t < given; ++t)
      options.insert(options.end(), {"--match", texts[t].c_str()});
    for (const std::string& entry : entries) {
      const std::string name = folded_text(name_part_of(entry));
      bool held = false;
      for (std::size_t t = 0; t < given; ++t)
        held = held || name.find(folded_text(texts[t])) != std::string::npos;
      if (!held) continue;
      by_hand += entry.substr(1);
      if (by_hand.back() != '\n') by_hand += '\n';
    }
    for (char type : TYPE_LETTERS) {
      const Run matched = run_on(log, type, WHOLE_FILE, options);
      const Run expected = run_on(by_hand, type, WHOLE_FILE);
      require(matched.status == 0 && matched.report == expected.report,
              "--match gives the report of the log of the entries whose names hold a text");
    }
  }
}

// A run by day, week or quarter (one, chosen by the log) tells the
// entries it cannot place, those of no real date, and gives the report
// that one load does.
void check_calendar_run(const std::string& log, const std::vector<std::string>& entries) {
  const std::size_t t = log.size() % 3;
  long long unreal = 0;
  for (const std::string& entry : entries) unreal += has_real_date(entry) ? 0 : 1;
  const Run run = run_on(log, CALENDAR_LETTERS[t], WHOLE_FILE);
  require(run.status == 0 && run.report == formats_of(log, CALENDAR_TYPES[t]).text,
          "a run by day, week or quarter gives the report of one load");
  require(unplaced_of(run.console) == unreal,
          "the console counts the entries of no real date as unplaced");
}

void check_log(const std::string& log) {
  const Reports reports = reports_of(log, WHOLE_FILE);
  const std::vector<std::string> entries = entries_loaded(log);
  const long every_entry = static_cast<long>(entries.size());
  check_match(log, entries);
  check_calendar_run(log, entries);
  const long loaded = kept_by_text_report(entries.size());
  Totals totals[3];
  for (int t = 0; t < 3; ++t) {
    const Run& run = reports.runs[t];
    require(run.status == 0, "a log in memory is summarised");
    totals[t] = read_report(run.report, static_cast<SummaryType>(t));
    require(totals[t].calls == loaded, "the calls printed add up to the entries loaded");
    require(loaded == 0 ? run.report.empty() : totals[t].sections >= 1, "entries make sections");
  }
  for (int t = 1; t < 3; ++t) {
    require(totals[t].not_logged == totals[0].not_logged && totals[t].seconds == totals[0].seconds,
            "every kind of summary adds up to the same totals");
  }
  if (every_entry <= MAX_ENTRIES) {
    require_same(reports, reports_of(log, WHOLE_FILE, {"--all"}),
                 "--all changes nothing up to 8000 entries");
  }
  const Run utf8 = run_on(log, 'M', WHOLE_FILE, {"--utf8"});
  require(utf8.status == 0 && utf8.console == reports.runs[2].console &&
              utf8.report == cp437_characters(reports.runs[2].report),
          "--utf8 writes the report's bytes as their characters");
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
