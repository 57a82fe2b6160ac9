// Writes a synthetic call log for the benchmarks, and the three reports
// it must give.
//
//   make_log [--plain] SIZE_MIB CALLS SEED LOG [EXPECTED_PREFIX]
//   make_log --real CALLS SEED LOG [EXPECTED_PREFIX]
//   make_log --varied CALLS NAMES SEED LOG [EXPECTED_PREFIX]
//   make_log --single-line SIZE_MIB LOG
//
// The calls are spread evenly among filler lines of the kinds a log may
// hold besides calls (status lines, heading lines, messages and file
// names with dates and slashes in them), CR LF line ends, until the log
// reaches SIZE_MIB. --plain leaves out the filler lines with slashes,
// which are the ones the reader must look at closely. With
// EXPECTED_PREFIX, the three reports go to PREFIX.C.txt, .Y.txt and
// .M.txt, computed here from the calls as generated, independently of the
// program. --real writes a long-kept log: calls and nothing else, in date
// order over seven years, to 300 names, some called far more often than
// others. --varied writes a long-kept log of NAMES names whose calls
// hold what the order of a report turns on: names in upper, lower and
// mixed case, pairs of name parts over 50 characters that agree in their
// first 50, months outside 1 to 12 and calls without an off-line time;
// its reports are worked out from a stable sort of every call, as the
// order is defined. --single-line writes one line of SIZE_MIB without a
// line end, which holds no call.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "test_texts.h"

namespace {

// The tests' own generator, so every host writes the same log.
using callsum::Random;

const char* const NAMES[] = {
    "HARBOR LIGHTS BBS",  "RIVERSIDE NODE",   "NIGHT OWL BBS",      "OFFICE MODEM",
    "PINE RIDGE DATA",    "BLUE HERON NET",   "CRYSTAL CAVE",       "MAPLE STREET NODE",
    "DR. BYTE'S BOARD",   "COMPU-LINK INFO",  "SILVER LAKE BBS",    "THE LIBRARY LINE",
    "GRANITE PEAK SYSOP", "DESERT ROSE BBS",  "NORTHWIND EXCHANGE", "LIGHTHOUSE POINT",
    "COPPER KETTLE",      "WILLOW CREEK NET", "STARGAZER ONLINE",   "TWIN OAKS BOARD",
};
constexpr int NAME_COUNT = sizeof NAMES / sizeof NAMES[0];

// The real log's names: every place with every kind of board.
const char* const PLACES[] = {
    "HARBOR",       "RIVERSIDE",    "NIGHT OWL",     "PINE RIDGE",   "BLUE HERON",
    "CRYSTAL CAVE", "MAPLE STREET", "SILVER LAKE",   "GRANITE PEAK", "DESERT ROSE",
    "NORTHWIND",    "LIGHTHOUSE",   "COPPER KETTLE", "WILLOW CREEK", "STARGAZER",
    "TWIN OAKS",    "RED BARN",     "IRON BRIDGE",   "FOX HOLLOW",   "ELM GROVE",
};
const char* const KINDS[] = {"BBS",      "NODE",     "DATA",  "NET",   "BOARD",
                             "ONLINE",   "EXCHANGE", "LINK",  "SYSOP", "INFO",
                             "MAIL HUB", "ARCHIVE",  "FORUM", "GAMES", "LIBRARY"};
constexpr int REAL_YEARS = 7;
constexpr int REAL_NAME_COUNT = 300;
static_assert(sizeof PLACES / sizeof PLACES[0] * (sizeof KINDS / sizeof KINDS[0]) ==
                  REAL_NAME_COUNT,
              "a name for every place and kind");

// The name texts in use: the few of the mixed logs, or the real log's.
std::vector<std::string> names_in_use(bool real) {
  std::vector<std::string> names;
  if (!real) return std::vector<std::string>(NAMES, NAMES + NAME_COUNT);
  for (const char* place : PLACES) {
    for (const char* kind : KINDS) names.push_back(std::string(place) + " " + kind);
  }
  return names;
}

std::vector<std::string> name_texts;

const char* const MONTHS[] = {"",        "January",  "February", "March",  "April",
                              "May",     "June",     "July",     "August", "September",
                              "October", "November", "December"};

struct Call {
  int name;
  int month;
  int year;
  long seconds;  // -1 when the times are not logged
};

std::string number_of(int name) {
  char number[16];
  std::snprintf(number, sizeof number, "555-%04d", 100 + name * 37);
  return number;
}

// The name part as the log lays it out: the name, its number from the
// 31st character on, 46 characters in all.
std::string laid_out_part(const std::string& text, int name) {
  std::string part = text;
  part.resize(30, ' ');
  part += number_of(name);
  part.resize(46, ' ');
  return part;
}

std::string name_part(int name) {
  return laid_out_part(name_texts[static_cast<std::size_t>(name)], name);
}

std::string clock_text(long seconds) {
  char text[32];  // room for any long, as the compiler cannot know the hours stay below 24
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

// A call of the mixed logs: any name, any month of two years.
Call mixed_call(Random& random) {
  Call call{};
  call.name = static_cast<int>(random.next(NAME_COUNT));
  call.month = 1 + static_cast<int>(random.next(12));
  call.year = 87 + static_cast<int>(random.next(2));
  return call;
}

// Call `index` of the real log's `count`: the months in turn, a name
// drawn as the cube of an even draw, so the first names come up most.
Call real_call(Random& random, long index, long count) {
  Call call{};
  double draw = random.next(1u << 20) / double(1u << 20);
  call.name = static_cast<int>(REAL_NAME_COUNT * draw * draw * draw);
  long month = index * REAL_YEARS * 12 / count;
  call.month = 1 + static_cast<int>(month % 12);
  call.year = 87 + static_cast<int>(month / 12);
  return call;
}

// The line of `call`, whose name, month and year are chosen; draws its
// day and times.
std::string call_text(Random& random, Call& call) {
  long on = random.next(86400);
  long length = 30 + random.next(3 * 3600);
  long off = (on + length) % 86400;
  call.seconds = random.next(50) == 0 ? -1 : length;
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02u/%02d", call.month, 1 + random.next(28), call.year);
  std::string off_text = call.seconds < 0 ? "        " : clock_text(off);
  return name_part(call.name) + " " + date + " " + clock_text(on) + " " + off_text + " " +
         clock_text(length % 86400);
}

// Kinds 0 to 3 hold no '/'.
std::string filler_text(Random& random, bool plain) {
  switch (random.next(plain ? 4 : 6)) {
    case 0:
      return "Connected at 2400 baud";
    case 1:
      return "*** Carrier lost ***";
    case 2:
      return "Script LOGON.SCR ended normally after " + std::to_string(random.next(90)) +
             " seconds, session notes kept in NOTES.TXT for later";
    case 3:
      return "NAME                          NUMBER             DATE   ONLINE  OFFLINE  ELAPSED";
    case 4:
      return "Download complete: C:/TELVANE/FILES/ARCHIVE" + std::to_string(random.next(999)) +
             ".ZIP  (protocol ZMODEM, 1840 cps, no errors)";
    default:
      return "Message from sysop dated 03/14/88: the board will be down for maintenance on "
             "Sunday night, 2/3 of the file areas move to the new disk";
  }
}

struct Totals {
  int calls = 0;
  long long seconds = 0;
  int not_logged = 0;
};

void add_call(Totals& totals, long seconds) {
  totals.calls += 1;
  if (seconds < 0) {
    totals.not_logged += 1;
  } else {
    totals.seconds += seconds;
  }
}

// What a total line holds after its name column.
std::string figures_of(const Totals& totals) {
  char numbers[96];
  long long rest = totals.seconds % 3600;
  std::snprintf(numbers, sizeof numbers, "  %5d   %3lld:%02lld:%02lld   %5d\r\n", totals.calls,
                totals.seconds / 3600, rest / 60, rest % 60, totals.not_logged);
  return numbers;
}

std::string total_line(int name, const Totals& totals) {
  return name_part(name) + figures_of(totals);
}

const char COLUMN_HEADS[] =
    "\r\nNAME                                 NUMBER     CALLS      TOTAL    NOT LOGGED\r\n";

// Begins a section of the report with its heading, two line breaks after
// the section before.
void add_section_start(std::string& text, const std::string& heading) {
  if (!text.empty()) text += "\r\n\r\n";
  text += "\r\nSummary of Telvane call log " + heading + "\r\n";
  text += COLUMN_HEADS;
}

// The report of the calls, one section per distinct period key (a single
// key for the combined report); names are distinct upper-case texts, so
// their order is that of their name parts.
std::string report(const std::vector<Call>& calls, char type, const std::string& first,
                   const std::string& last) {
  std::map<std::pair<int, int>, std::map<std::string, std::pair<int, Totals>>> sections;
  for (const Call& call : calls) {
    std::pair<int, int> key{type == 'C' ? 0 : call.year, type == 'M' ? call.month : 0};
    auto& entry = sections[key][name_part(call.name)];
    entry.first = call.name;
    add_call(entry.second, call.seconds);
  }
  std::string text;
  for (const auto& [key, names] : sections) {
    const std::string year = "19" + std::to_string(key.first);
    add_section_start(text, type == 'C'   ? "from " + first + " to " + last
                            : type == 'Y' ? "for " + year
                                          : std::string("for ") + MONTHS[key.second] + ", " + year);
    for (const auto& [part, totals] : names) text += total_line(totals.first, totals.second);
  }
  return text;
}

// The varied log: a call is its line's text, without the line end, and
// where its date begins; seconds is -1 when the times are not logged.
struct Entry {
  std::string text;
  std::size_t date_at;
  long seconds;
};

// The name in upper case, in lower case or with each word capitalised.
std::string case_variant(const std::string& name, std::uint32_t variant) {
  std::string text = name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool word_start = i == 0 || text[i - 1] == ' ';
    const bool lower = variant == 0 || (variant == 1 && !word_start);
    if (lower && text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
  }
  return text;
}

// Name `name`'s part before the date: the last two names of each ten are
// a pair over 50 characters that agree in their first 50 and differ
// after them.
std::string varied_name_part(int name, std::uint32_t variant) {
  if (name % 10 < 8) {
    return laid_out_part(case_variant(name_texts[static_cast<std::size_t>(name)], variant), name);
  }
  std::string part = name_texts[static_cast<std::size_t>(name - name % 10 + 8)] +
                     " BULLETIN BOARD AND FILE LIBRARY OF THE COUNTY";
  part.resize(50, ' ');
  part += name % 10 == 8 ? " EAST WING " : " WEST WING ";
  return case_variant(part, variant) + number_of(name);
}

// Call `index` of `count` to NAMES names: one in sixteen in lower case,
// one in eight capitalised, one in 64 in the month 00 or 13.
Entry varied_call(Random& random, long index, long count, int names) {
  Call call = real_call(random, index, count);
  call.name = call.name % names;
  const std::uint32_t draw = random.next(16);
  const std::string part = varied_name_part(call.name, draw == 0 ? 0 : draw < 3 ? 1 : 2);
  if (random.next(64) == 0) call.month = random.next(2) == 0 ? 0 : 13;
  const std::string times = call_text(random, call).substr(46);
  return Entry{part + times, part.size() + 1, call.seconds};
}

// Case folded as the order folds it: a to z only.
std::string folded(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string period_chars(const Entry& entry, char type) {
  const std::string year = entry.text.substr(entry.date_at + 6, 2);
  if (type == 'C') return "";
  return type == 'Y' ? year : year + entry.text.substr(entry.date_at, 2);
}

std::string varied_heading(const Entry& first, char type, const std::string& span) {
  const std::string year = "19" + first.text.substr(first.date_at + 6, 2);
  if (type == 'C') return "from " + span;
  if (type == 'Y') return "for " + year;
  // The months of this log are digits: 00 has the empty name, 13 none.
  const std::string month = first.text.substr(first.date_at, 2);
  const int value = std::atoi(month.c_str());
  return std::string("for ") + (value <= 12 ? MONTHS[value] : month.c_str()) + ", " + year;
}

// The name column is the first 46 characters of the run's first line,
// which every name part of this log fills.
std::string varied_total_line(const Entry& first, const Totals& totals) {
  return first.text.substr(0, 46) + figures_of(totals);
}

// The report as a stable sort of every call gives it: by the period's
// characters, then the first 50 characters folded; a run goes on while
// the period and the folded characters of the next call's name part
// agree with those of the run's first call, whose line is shown.
std::string varied_report(const std::vector<Entry>& entries, char type) {
  std::vector<std::string> keys;
  for (const Entry& entry : entries) {
    keys.push_back(period_chars(entry, type) + folded(entry.text.substr(0, 50)));
  }
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  const std::string span = entries.empty()
                               ? ""
                               : entries.front().text.substr(entries.front().date_at, 8) + " to " +
                                     entries.back().text.substr(entries.back().date_at, 8);
  std::string text;
  const Entry* first = nullptr;
  Totals totals;
  for (std::size_t i : order) {
    const Entry& entry = entries[i];
    const std::size_t name_length = entry.date_at - 1;
    const bool new_period =
        first == nullptr || period_chars(*first, type) != period_chars(entry, type);
    const bool new_run = new_period || folded(first->text.substr(0, name_length)) !=
                                           folded(entry.text.substr(0, name_length));
    if (new_run && first != nullptr) text += varied_total_line(*first, totals);
    if (new_period) add_section_start(text, varied_heading(entry, type, span));
    if (new_run) {
      first = &entry;
      totals = Totals{};
    }
    add_call(totals, entry.seconds);
  }
  if (first != nullptr) text += varied_total_line(*first, totals);
  return text;
}

bool write_file(const std::string& name, const std::string& bytes) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int single_line(long mib, const char* name) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return 1;
  std::string block(1 << 20, 'x');
  for (std::size_t i = 64; i < block.size(); i += 97) block[i] = '/';
  bool written = true;
  for (long i = 0; i < mib && written; ++i) {
    written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  return std::fclose(file) == 0 && written ? 0 : 1;
}

int varied_log(long count, int names, Random& random, const char* name, const char* prefix) {
  name_texts = names_in_use(true);
  std::vector<Entry> entries;
  std::string log;
  for (long i = 0; i < count; ++i) {
    entries.push_back(varied_call(random, i, count, names));
    log += entries.back().text + "\r\n";
  }
  if (!write_file(name, log)) return 1;
  if (prefix == nullptr) return 0;
  for (char type : {'C', 'Y', 'M'}) {
    if (!write_file(std::string(prefix) + "." + type + ".txt", varied_report(entries, type))) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--varied") == 0) {
    const int names = std::atoi(argv[3]);
    if (names < 1 || names > REAL_NAME_COUNT) return 2;
    Random random{static_cast<std::uint64_t>(std::atoll(argv[4]))};
    return varied_log(std::atol(argv[2]), names, random, argv[5], argc == 7 ? argv[6] : nullptr);
  }
  if (argc == 4 && std::strcmp(argv[1], "--single-line") == 0) {
    return single_line(std::atol(argv[2]), argv[3]);
  }
  bool plain = argc > 1 && std::strcmp(argv[1], "--plain") == 0;
  bool real = argc > 1 && std::strcmp(argv[1], "--real") == 0;
  if (plain || real) {
    --argc;
    ++argv;
  }
  // The real log has no filler: its size is that of its calls.
  const int size_args = real ? 0 : 1;
  if (argc != 4 + size_args && argc != 5 + size_args) {
    std::fprintf(stderr,
                 "usage: make_log [--plain] SIZE_MIB CALLS SEED LOG [EXPECTED_PREFIX]\n"
                 "       make_log --real CALLS SEED LOG [EXPECTED_PREFIX]\n"
                 "       make_log --varied CALLS NAMES SEED LOG [EXPECTED_PREFIX]\n"
                 "       make_log --single-line SIZE_MIB LOG\n");
    return 2;
  }
  const long long size = real ? 0 : std::atoll(argv[1]) * 1024 * 1024;
  argv += size_args;
  argc -= size_args;
  const long call_count = std::atol(argv[1]);
  Random random{static_cast<std::uint64_t>(std::atoll(argv[2]))};
  name_texts = names_in_use(real);
  FILE* log = std::fopen(argv[3], "wb");
  if (log == nullptr) return 1;

  // Every call stands after about the same amount of filler.
  const long long filler_per_call = call_count > 0 ? size / call_count - 86 : size;
  std::vector<Call> calls;
  std::string first;
  std::string last;
  long long written = 0;
  std::string chunk;
  for (long i = 0; i < call_count || written < size;) {
    // Once the size is reached, the remaining calls follow at once.
    bool call_due =
        i < call_count && (written >= size || written >= (i + 1) * filler_per_call + i * 86);
    std::string line;
    if (call_due) {
      Call call = real ? real_call(random, i, call_count) : mixed_call(random);
      line = call_text(random, call);
      calls.push_back(call);
      if (first.empty()) first = line.substr(47, 8);
      last = line.substr(47, 8);
      ++i;
    } else {
      line = filler_text(random, plain);
    }
    chunk += line + "\r\n";
    written += static_cast<long long>(line.size()) + 2;
    if (chunk.size() > (1 << 20)) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), log) != chunk.size()) return 1;
      chunk.clear();
    }
  }
  if (std::fwrite(chunk.data(), 1, chunk.size(), log) != chunk.size() || std::fclose(log) != 0) {
    return 1;
  }
  if (argc == 5) {
    std::string prefix = argv[4];
    for (char type : {'C', 'Y', 'M'}) {
      if (!write_file(prefix + "." + type + ".txt", report(calls, type, first, last))) return 1;
    }
  }
  return 0;
}
