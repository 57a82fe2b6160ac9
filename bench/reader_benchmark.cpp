// The reader's inner loop on logs held in memory: how fast the reader
// passes over filler lines and takes the calls among them, against
// judging every piece in full; and the gathering, the ordering and the
// writing of the report for 8000 calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "calllog/call_log.h"
#include "fake_platform.h"
#include "report/log_gathering.h"
#include "report/summary_report.h"

namespace callsum {
namespace {

// Two of the four lines hold slashes, in a path, a date and a fraction, so this log makes the
// reader look closely at text that is no call.
const char* const FILLER_WITH_SLASHES[] = {
    "Connected at 2400 baud",
    "Download complete: C:/TELVANE/FILES/ARCHIVE12.ZIP  (protocol ZMODEM, 1840 cps, no errors)",
    "Message from sysop dated 03/14/88: the board will be down for maintenance on Sunday "
    "night, 2/3 of the file areas move to the new disk",
    "NAME                          NUMBER             DATE   ONLINE  OFFLINE  ELAPSED",
};
const char* const PLAIN_FILLER[] = {
    "Connected at 2400 baud",
    "Script LOGON.SCR ended normally after 42 seconds, session notes kept in NOTES.TXT",
};

// About `size` bytes of CR LF lines: one call after every `filler` lines.
template <std::size_t N>
std::string log_of(const char* const (&lines)[N], int filler, std::size_t size) {
  // Built once before the loop, since each call in the log is the same line.
  const std::string call =
      call_line("HARBOR LIGHTS BBS  555-0142", "10/11/87", "19:21:03", "19:26:50") + "\r\n";
  std::string bytes;
  // Whole lines are added until the size is reached, so the text can run past it by part of one
  // line.
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    bytes += static_cast<int>(i % static_cast<std::size_t>(filler + 1)) == filler
                 ? call
                 : std::string(lines[i % N]) + "\r\n";
  }
  return bytes;
}

// The host and its file are set up before the timed loop; opening, reading and closing are timed,
// with a fresh reader each round.
void load(benchmark::State& state, const std::string& bytes) {
  FakeHost fake;
  fake.files["log"] = bytes;
  Platform platform = fake.platform();
  for (auto _ : state) {
    LogReader reader;
    open_log_reader(reader, platform, platform.open_for_reading(platform.state, "log").file,
                    EntrySelection{{}, true});
    // The body is empty because next_entry does the work; any status other than entry ends the
    // round.
    while (next_entry(reader).status == EntryStatus::entry) {
    }
    // Uses the count, so the compiler cannot drop the reading as having no result.
    benchmark::DoNotOptimize(reader.tally.taken);
    close_log_reader(reader);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The yardstick for load: recognise_entry is called on every piece, and the file is likewise
// opened and closed within each round.
void judge_every_piece(benchmark::State& state, const std::string& bytes) {
  FakeHost fake;
  fake.files["log"] = bytes;
  Platform platform = fake.platform();
  static char buffer[16384];
  for (auto _ : state) {
    PlatformFile* file = platform.open_for_reading(platform.state, "log").file;
    PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
    char piece[PIECE_BUFFER_SIZE];
    int accepted_count = 0;
    while (read_piece(reader, piece) == PieceResult::piece) {
      accepted_count += recognise_entry(piece).accepted;
    }
    benchmark::DoNotOptimize(accepted_count);
    platform.close_file(platform.state, file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// 64 * 1048576 = 67108864 bytes.
constexpr std::size_t SIZE = 64 << 20;

void BM_LoadFillerWithSlashes(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the number
  // of rounds; the text is then built once, outside the timed loop.
  static const std::string bytes = log_of(FILLER_WITH_SLASHES, 1000, SIZE);
  load(state, bytes);
}
void BM_LoadPlainFiller(benchmark::State& state) {
  static const std::string bytes = log_of(PLAIN_FILLER, 1000, SIZE);
  load(state, bytes);
}
void BM_LoadCallsOnly(benchmark::State& state) {
  // No filler, so at 84 bytes a line with its CR LF this comes to 8000 calls.
  static const std::string bytes = log_of(PLAIN_FILLER, 0, 8000 * 84);
  load(state, bytes);
}
void BM_JudgeEveryPieceFillerWithSlashes(benchmark::State& state) {
  // The same text as in BM_LoadFillerWithSlashes, so that the two rates can be compared.
  static const std::string bytes = log_of(FILLER_WITH_SLASHES, 1000, SIZE);
  judge_every_piece(state, bytes);
}

// 8000 calls of 20 names over two years.
std::string many_names_log() {
  std::string bytes;
  for (int i = 0; i < MAX_ENTRIES; ++i) {
    char name[32];
    char date[16];
    std::snprintf(name, sizeof name, "NODE %02d  555-%04d", i % 20, 100 + i % 20 * 37);
    // Months change every 7 calls and the year after 4000: call 4000 is NODE 00 on 08/25/88. Days
    // stop at 28, which every month has. Each name meets every month, so 8000 calls give 20 * 24 =
    // 480 pairs of name and month.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", 1 + i / 7 % 12, 1 + i % 28, 87 + i / 4000);
    bytes += call_line(name, date, "19:21:03", "19:26:50") + "\r\n";
  }
  return bytes;
}

// The many-names log gathered by month, ready to be ordered.
struct GatheredLog {
  // Must stay declared before platform, which the constructor makes from it.
  FakeHost fake;
  Platform platform;
  Gathered gathered{};
  GatheredLog() : platform(fake.platform()) {
    fake.files["log"] = many_names_log();
    gather_log(gathered, platform, platform.open_for_reading(platform.state, "log").file,
               EntrySelection{{}, true}, SummaryType::ByMonth, LogSource::named);
  }
  ~GatheredLog() { release_gathered(gathered); }
};

void BM_GatherByMonth(benchmark::State& state) {
  for (auto _ : state) {
    // Made and released within the round, so the time includes building the log text and
    // release_gathered.
    GatheredLog log;
    benchmark::DoNotOptimize(log.gathered.tables[0].group_count);
  }
}

// Each round also copies the unordered groups back.
void BM_OrderByMonth(benchmark::State& state) {
  static GatheredLog log;
  GroupTable& table = log.gathered.tables[0];
  std::vector<CallGroup> unordered(static_cast<CallGroup*>(table.groups.bytes),
                                   static_cast<CallGroup*>(table.groups.bytes) + table.group_count);
  for (auto _ : state) {
    std::copy(unordered.begin(), unordered.end(), static_cast<CallGroup*>(table.groups.bytes));
    // The flag and both counts are reset along with the groups, so that no round starts from the
    // ordering left by the one before.
    table.sorted = false;
    log.gathered.order.run_count = 0;
    log.gathered.order.section_count = 0;
    order_gathered(log.gathered);
    // Makes the compiler treat the ordered groups as read, so their writes are kept.
    benchmark::ClobberMemory();
  }
}

void BM_WriteMonthlySummary(benchmark::State& state) {
  static GatheredLog log;
  // The static log stays ordered between calls of this function, so a run count above zero means
  // there is nothing left to order. Neither this nor summary_of is timed.
  if (log.gathered.order.run_count == 0) order_gathered(log.gathered);
  const Summary summary = summary_of(log.gathered, "log", {});
  for (auto _ : state) {
    PlatformFile* report = log.fake.create_file("report");
    write_summary(log.platform, report, summary, ReportFormat::text, LogText::as_it_stands);
    benchmark::DoNotOptimize(log.fake.files["report"].size());
  }
}

// The 64 MiB logs are shown in milliseconds, the smaller work in microseconds.
BENCHMARK(BM_LoadFillerWithSlashes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlainFiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCallsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JudgeEveryPieceFillerWithSlashes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherByMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderByMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteMonthlySummary)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace callsum

// Defines main, so it stands outside the namespaces.
BENCHMARK_MAIN();
