#include "report/summary_report.h"

#include <algorithm>
#include <cstring>

namespace callsum {

namespace {

// The ordering looks at this many characters of the texts: with the date
// at index 51 or earlier, the whole name part.
constexpr int ORDER_LENGTH = 50;
constexpr int NAME_COLUMN = 46;
constexpr std::int32_t SECONDS_PER_DAY = 86400;

const char* const MONTH_NAMES[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December",
};

const char COLUMN_HEADS[] =
    "\nNAME                                 NUMBER"
    "     CALLS      TOTAL    NOT LOGGED\n";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Folds only the letters a to z.
int folded(char c) {
  int code = static_cast<unsigned char>(c);
  return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

// The eight bytes from `bytes` as one word, in the host's byte order.
std::uint64_t word_of(const void* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

int compare_folded(const char* a, const char* b, int length) {
  // Entries of one name agree in most of their characters: pass over
  // what is the same eight bytes at a time.
  int i = 0;
  while (i + 8 <= length && word_of(a + i) == word_of(b + i)) i += 8;
  for (; i < length; ++i) {
    int difference = folded(a[i]) - folded(b[i]);
    if (difference != 0) return difference;
  }
  return 0;
}

// Compares the two characters at a and b as unsigned values.
int compare_pair(const char* a, const char* b) {
  int first = static_cast<unsigned char>(a[0]) - static_cast<unsigned char>(b[0]);
  return first != 0 ? first : static_cast<unsigned char>(a[1]) - static_cast<unsigned char>(b[1]);
}

// The period keys of an entry: the year and the month characters as they
// stand, compared as characters.
const char* year_of(const char* text, int offset) { return text + offset + 6; }
const char* month_of(const char* text, int offset) { return text + offset; }

// Compares two entries' periods: the year, then in month summaries the
// month. Always equal for the Combined summary.
int compare_periods(const char* a, int a_offset, const char* b, int b_offset, SummaryType type) {
  if (type == SummaryType::Combined) return 0;
  int by_year = compare_pair(year_of(a, a_offset), year_of(b, b_offset));
  if (by_year != 0 || type == SummaryType::ByYear) return by_year;
  return compare_pair(month_of(a, a_offset), month_of(b, b_offset));
}

// The line that names a section's period, for the entry that opens it.
// A month outside 1 to 12 has no name: its characters are shown as they
// stand, and '00' shows as the empty name.
void write_period_line(Report& report, const char* text, int offset) {
  char year[3] = {year_of(text, offset)[0], year_of(text, offset)[1], '\0'};
  if (report.type == SummaryType::Combined) {
    report_text(report, "from ");
    report_text(report, report.span->first_date);
    report_text(report, " to ");
    report_text(report, report.span->last_date);
  } else if (report.type == SummaryType::ByYear) {
    report_text(report, "for 19");
    report_text(report, year);
  } else {
    bool bad = false;
    int month = two_digit_value(month_of(text, offset), bad);
    char month_chars[3] = {month_of(text, offset)[0], month_of(text, offset)[1], '\0'};
    report_text(report, "for ");
    report_text(report, month >= 0 && month <= 12 ? MONTH_NAMES[month] : month_chars);
    report_text(report, ", 19");
    report_text(report, year);
  }
  report_text(report, "\n");
}

void flush_report(Report& report) {
  if (report.used == 0) return;
  if (!report.failed &&
      !report.platform->write_file(report.platform->state, report.file, report.buffer,
                                   report.used)) {
    report.failed = true;
  }
  report.used = 0;
}

void report_char(Report& report, char c) {
  if (report.used == sizeof report.buffer) flush_report(report);
  report.buffer[report.used++] = c;
}

// The order of an entry: the period's characters as they stand (the year,
// then in month summaries the month; none for the Combined summary),
// then the first ORDER_LENGTH characters folded, compared byte by byte
// as unsigned values. The key holds the period's characters first and
// the folded ones after them, the bytes after both 0, as whole words that
// order as numbers the way their bytes do: the grouping hashes and tests
// keys a word at a time, and the sort compares them so.
constexpr int PERIOD_LENGTH = 4;
constexpr int KEY_WORDS = (PERIOD_LENGTH + ORDER_LENGTH + 7) / 8;

struct SortKey {
  std::uint64_t words[KEY_WORDS];
};

// `folded` for each byte of a word at once.
std::uint64_t folded_word(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t HIGH = 0x8080808080808080u;
  // The low seven bits of each byte plus a constant set the byte's high
  // bit from 'a' on, and from past 'z' on; no sum carries into the next
  // byte.
  std::uint64_t low = word & ~HIGH;
  std::uint64_t from_a = low + ONES * (0x80 - 'a');
  std::uint64_t past_z = low + ONES * (0x80 - 'z' - 1);
  std::uint64_t letters = from_a & ~past_z & ~word & HIGH;
  return word ^ (letters >> 2);  // 0x80 >> 2 is the bit of the small letters
}

// The eight bytes from `bytes` as a number that orders as they do, the
// first byte the highest.
std::uint64_t ordered_word(const char* bytes) {
  std::uint64_t word = word_of(bytes);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The two characters at `chars` as the high bytes of a 32-bit number.
std::uint64_t pair_bits(const char* chars) {
  return std::uint64_t{static_cast<unsigned char>(chars[0])} << 24 |
         std::uint64_t{static_cast<unsigned char>(chars[1])} << 16;
}

// The key's words are put together in registers: each takes the last
// half of one folded word of the text and the first half of the next.
SortKey sort_key_of(CallEntry entry, SummaryType type) {
  static_assert(PERIOD_LENGTH == 4 && ORDER_LENGTH % 8 <= 4 && KEY_WORDS == ORDER_LENGTH / 8 + 1,
                "the halves fit the key's words");
  const char* text = entry_text(entry);
  int offset = date_offset(entry);
  std::uint64_t half = 0;  // the high half of the next word of the key
  if (type != SummaryType::Combined) half = pair_bits(year_of(text, offset));
  if (type == SummaryType::ByMonth) half |= pair_bits(month_of(text, offset)) >> 16;
  SortKey key;
  constexpr int WHOLE_WORDS = ORDER_LENGTH / 8;
  for (int i = 0; i < WHOLE_WORDS; ++i) {
    std::uint64_t word = folded_word(ordered_word(text + 8 * i));
    key.words[i] = half << 32 | word >> 32;
    half = word & 0xffffffffu;
  }
  std::uint64_t rest = 0;  // the last characters, from the high bits down
  for (int i = 8 * WHOLE_WORDS; i < ORDER_LENGTH; ++i) {
    const int shift = 24 - 8 * (i - 8 * WHOLE_WORDS);
    rest |= std::uint64_t{static_cast<unsigned char>(folded(text[i]))} << shift;
  }
  key.words[WHOLE_WORDS] = half << 32 | rest;
  return key;
}

int compare_keys(const SortKey& a, const SortKey& b) {
  for (int i = 0; i < KEY_WORDS; ++i) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

bool same_key(const SortKey& a, const SortKey& b) {
  std::uint64_t differences = 0;
  for (int i = 0; i < KEY_WORDS; ++i) differences |= a.words[i] ^ b.words[i];
  return differences == 0;
}

// Sorting works on the distinct keys, which are few (one for each name in
// each period): every entry is given its key's group, the groups are put
// in order, and the entries are then dealt out group by group in file
// order, which keeps entries with equal keys in file order. The tables
// are static, as they are too large for a small stack; beside the hash
// slots, only the parts in use are touched.
constexpr int HASH_BITS = 14;
constexpr int HASH_SLOTS = 1 << HASH_BITS;  // above twice MAX_ENTRIES
constexpr std::int16_t NO_GROUP = -1;

// A group's key and its number. The groups themselves are put in order,
// their numbers with them, so that the comparisons read keys that lie
// side by side: until then groups_found[n] is group n, after it the group
// of rank n.
struct Group {
  SortKey key;
  std::int16_t number;
};

struct Sorting {
  Group groups_found[MAX_ENTRIES];
  int groups;  // the groups found so far
  std::int16_t group_of[MAX_ENTRIES];
  std::int16_t place_of_group[MAX_ENTRIES];
  std::int16_t hash_slots[HASH_SLOTS];
  CallEntry sorted[MAX_ENTRIES];
};

Sorting sorting;

// Each word times its own odd factor, the products side by side; the
// top bits of the sum depend on every bit of the key.
int slot_of(const SortKey& key) {
  constexpr std::uint64_t FACTORS[] = {
      0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu, 0x165667b19e3779f9u, 0xd6e8feb86659fd93u,
      0xff51afd7ed558ccdu, 0xc4ceb9fe1a85ec53u, 0x94d049bb133111ebu,
  };
  static_assert(sizeof FACTORS / sizeof FACTORS[0] == KEY_WORDS, "a factor for every word");
  std::uint64_t sum = 0;
  for (int i = 0; i < KEY_WORDS; ++i) sum += key.words[i] * FACTORS[i];
  return static_cast<int>(sum >> (64 - HASH_BITS));
}

// The group of `key`, a new one when no earlier entry had it.
std::int16_t group_for(const SortKey& key) {
  for (int slot = slot_of(key);; slot = (slot + 1) & (HASH_SLOTS - 1)) {
    std::int16_t group = sorting.hash_slots[slot];
    if (group == NO_GROUP) {
      group = static_cast<std::int16_t>(sorting.groups++);
      sorting.hash_slots[slot] = group;
      sorting.groups_found[group] = Group{key, group};
      return group;
    }
    if (same_key(sorting.groups_found[group].key, key)) return group;
  }
}

// Sets each group's first place in the sorted table, from the sizes of
// the groups before it in their order (groups_found, once sorted).
void place_groups(int count) {
  std::fill(sorting.place_of_group, sorting.place_of_group + sorting.groups, std::int16_t{0});
  for (int i = 0; i < count; ++i) ++sorting.place_of_group[sorting.group_of[i]];
  int place = 0;
  for (int rank = 0; rank < sorting.groups; ++rank) {
    std::int16_t& group_place = sorting.place_of_group[sorting.groups_found[rank].number];
    int size = group_place;
    group_place = static_cast<std::int16_t>(place);
    place += size;
  }
}

}  // namespace

int compare_entries(CallEntry a, CallEntry b, SummaryType type) {
  return compare_keys(sort_key_of(a, type), sort_key_of(b, type));
}

void sort_entries(EntryTable& table, std::int16_t count, SummaryType type) {
  std::fill(sorting.hash_slots, sorting.hash_slots + HASH_SLOTS, NO_GROUP);
  sorting.groups = 0;
  for (int i = 0; i < count; ++i) {
    sorting.group_of[i] = group_for(sort_key_of(table.slots[i], type));
  }
  std::sort(sorting.groups_found, sorting.groups_found + sorting.groups,
            [](const Group& a, const Group& b) { return compare_keys(a.key, b.key) < 0; });
  place_groups(count);
  for (int i = 0; i < count; ++i) {
    sorting.sorted[sorting.place_of_group[sorting.group_of[i]]++] = table.slots[i];
  }
  std::copy(sorting.sorted, sorting.sorted + count, table.slots);
}

namespace {

// Two characters that are not both digits, read as the standard
// conversion reads a number: blanks, a sign, then digits. Kept apart, so
// that the common case of two digits is small enough to be inlined.
__attribute__((noinline)) int value_of_non_digits(const char* chars) {
  int i = 0;
  while (i < 2 && is_space(chars[i])) ++i;
  int sign = 1;
  if (i < 2 && (chars[i] == '+' || chars[i] == '-')) {
    if (chars[i] == '-') sign = -1;
    ++i;
  }
  int value = 0;
  while (i < 2 && is_digit(chars[i])) value = value * 10 + (chars[i++] - '0');
  return sign * value;
}

}  // namespace

int two_digit_value(const char* chars, bool& bad) {
  if (is_digit(chars[0]) && is_digit(chars[1])) return (chars[0] - '0') * 10 + (chars[1] - '0');
  bad = true;
  return value_of_non_digits(chars);
}

std::int32_t call_seconds(const char* text, std::int16_t& not_logged, int offset) {
  // The six fields hh:mm:ss hh:mm:ss from offset + 9, read left to right,
  // so that nothing past the text's end is read: a call is timed only
  // when each field is two digits, and a field past the end is none.
  // Between two fields any character but the end will do.
  const char* times = text + offset + 9;
  int fields[6];
  for (int i = 0; i < 6; ++i) {
    const char* field = times + 3 * i;
    bool text_ended = i > 0 && (field[-1] == '\n' || field[-1] == '\0');
    if (text_ended || !is_digit(field[0]) || !is_digit(field[1])) {
      not_logged = static_cast<std::int16_t>(not_logged + 1);
      return 0;
    }
    fields[i] = (field[0] - '0') * 10 + (field[1] - '0');
  }
  std::int32_t on = fields[0] * 3600 + fields[1] * 60 + fields[2];
  std::int32_t off = fields[3] * 3600 + fields[4] * 60 + fields[5];
  if (off < on) off += SECONDS_PER_DAY;  // the call ran past midnight
  return off - on;
}

void set_representative(Representative& representative, const char* text, int offset) {
  representative.text = text;
  representative.run_offset = offset;
}

bool starts_new_run(const Representative& representative, const char* text, bool& new_period,
                    int entry_offset, SummaryType type) {
  new_period = compare_periods(representative.text, representative.run_offset, text,
                               entry_offset, type) != 0;
  int name_length = entry_offset - 1;
  // An entry's text goes on past its on-line time's ':', so only a longer
  // name part can reach past the end of the representative's.
  const int shortest_length = representative.run_offset + DATE_BEFORE_SLASH + TIME_COLON_AT + 1;
  bool names_differ = (name_length > shortest_length &&
                       text_length(representative.text) < name_length) ||
                      compare_folded(representative.text, text, name_length) != 0;
  return names_differ || new_period;
}

namespace {

// 10 to the power of the index, as far as 64 bits go.
constexpr std::uint64_t POWERS_OF_TEN[20] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u,
    1000000u, 10000000u, 100000000u, 1000000000u, 10000000000u,
    100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
    1000000000000000u, 10000000000000000u, 100000000000000000u,
    1000000000000000000u, 10000000000000000000u};

// Minutes or seconds of a total, -59 to 59, as "%02d" puts them.
char* put_two_places(char* at, int value) {
  if (value < 0) {
    *at++ = '-';
    value = -value;
    if (value < 10) {
      *at++ = static_cast<char>('0' + value);
      return at;
    }
  }
  *at++ = static_cast<char>('0' + value / 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

}  // namespace

char* report_room(Report& report, std::size_t size) {
  if (sizeof report.buffer - report.used < size) flush_report(report);
  return report.buffer + report.used;
}

void report_text(Report& report, const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') report_char(report, '\r');
    report_char(report, *text);
  }
}

char* put_number(char* at, std::int64_t value, int width) {
  // The magnitude as an unsigned value, which the most negative one has.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) magnitude = 0 - magnitude;
  int digits = 1;
  while (digits < 20 && magnitude >= POWERS_OF_TEN[digits]) ++digits;
  int size = digits + (value < 0 ? 1 : 0);
  for (int i = size; i < width; ++i) *at++ = ' ';
  if (value < 0) *at++ = '-';
  char* end = at + digits;
  for (char* digit = end; digit != at; magnitude /= 10) {
    *--digit = static_cast<char>('0' + magnitude % 10);
  }
  return end;
}

char* put_duration(char* at, std::int64_t seconds, int hours_width) {
  int rest = static_cast<int>(seconds % 3600);
  at = put_number(at, seconds / 3600, hours_width);
  *at++ = ':';
  at = put_two_places(at, rest / 60);
  *at++ = ':';
  return put_two_places(at, rest % 60);
}

namespace {

char* put_line_end(char* at) {
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

void report_end(Report& report, const char* at) {
  report.used = static_cast<std::size_t>(at - report.buffer);
}

const char CSV_HEADER[] = "year,month,name,calls,seconds,total,not_logged\n";

// Room for a total line: the name column and the widest figures.
constexpr std::size_t TOTAL_LINE_ROOM = 128;

// Room for a CSV row: every byte of the name part doubled at most, and
// the other fields.
constexpr std::size_t CSV_ROW_ROOM = 2 * PIECE_BUFFER_SIZE + 128;

// A CSV field as RFC 4180 writes it: in double quotes when it holds a
// comma or a double quote or begins with a blank, every double quote
// inside doubled; every other byte as it is. A `guarded` field that
// begins the way a spreadsheet formula does is quoted too, with an
// apostrophe put before it, so that a spreadsheet shows it as text.
char* put_csv_field(char* at, const char* bytes, std::size_t size, bool guarded) {
  const char FORMULA_STARTS[] = "=+-@\t'";
  bool formula = guarded && size > 0 &&
                 std::memchr(FORMULA_STARTS, bytes[0], sizeof FORMULA_STARTS - 1) != nullptr;
  bool quoted = formula || (size > 0 && bytes[0] == ' ') ||
                std::memchr(bytes, ',', size) != nullptr ||
                std::memchr(bytes, '"', size) != nullptr;
  if (quoted) *at++ = '"';
  if (formula) *at++ = '\'';
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '"') *at++ = '"';
    *at++ = bytes[i];
  }
  if (quoted) *at++ = '"';
  return at;
}

// The first section opens the report; a later one follows two line breaks.
// CSV rows name their own period.
void start_section(Report& report, const char* text, int offset, bool first) {
  if (report.format == ReportFormat::csv) return;
  if (!first) report_text(report, "\n\n");
  write_section_header(report, text, offset);
}

// The total line or CSV row of the run that `representative` began.
void end_run(Report& report, const Representative& representative, std::int64_t total_seconds,
             std::int16_t calls, std::int16_t not_logged) {
  if (report.format == ReportFormat::csv) {
    write_csv_row(report, representative.text, total_seconds, calls, not_logged,
                  representative.run_offset);
  } else {
    write_total_line(report, representative.text, total_seconds, calls, not_logged,
                     representative.run_offset);
  }
}

}  // namespace

void write_section_header(Report& report, const char* text, int offset) {
  report_text(report, "\nSummary of Telvane call log ");
  write_period_line(report, text, offset);
  report_text(report, COLUMN_HEADS);
}

// "%s  %5d   %3lld:%02d:%02d   %5d" with the name part cut or padded to
// the name column. The column is copied whole, which every entry fills,
// and the blanks put over what follows a shorter name part.
void write_total_line(Report& report, const char* representative, std::int64_t total_seconds,
                      std::int16_t calls, std::int16_t not_logged, int offset) {
  char* at = report_room(report, TOTAL_LINE_ROOM);
  std::memcpy(at, representative, NAME_COLUMN);
  for (int i = std::clamp(offset - 1, 0, NAME_COLUMN); i < NAME_COLUMN + 2; ++i) at[i] = ' ';
  at = put_number(at + NAME_COLUMN + 2, calls, 5);
  at = std::fill_n(at, 3, ' ');
  at = put_duration(at, total_seconds, 3);
  at = std::fill_n(at, 3, ' ');
  at = put_number(at, not_logged, 5);
  report_end(report, put_line_end(at));
}

void write_csv_row(Report& report, const char* representative, std::int64_t total_seconds,
                   std::int16_t calls, std::int16_t not_logged, int offset) {
  char* at = report_room(report, CSV_ROW_ROOM);
  if (report.type != SummaryType::Combined) {
    const char* year = year_of(representative, offset);
    const char century_and_year[4] = {'1', '9', year[0], year[1]};
    at = put_csv_field(at, century_and_year, 4, false);
  }
  *at++ = ',';
  if (report.type == SummaryType::ByMonth) {
    at = put_csv_field(at, month_of(representative, offset), 2, true);
  }
  *at++ = ',';
  auto name_length = static_cast<std::size_t>(std::max(offset - 1, 0));
  while (name_length > 0 && representative[name_length - 1] == ' ') --name_length;
  at = put_csv_field(at, representative, name_length, true);
  *at++ = ',';
  at = put_number(at, calls, 0);
  *at++ = ',';
  at = put_number(at, total_seconds, 0);
  *at++ = ',';
  char total[48];
  const char* total_end = put_duration(total, total_seconds, 0);
  at = put_csv_field(at, total, static_cast<std::size_t>(total_end - total), true);
  *at++ = ',';
  at = put_number(at, not_logged, 0);
  report_end(report, put_line_end(at));
}

bool write_summary(const Platform& platform, PlatformFile* file, const CallLog& log,
                   SummaryType type, ReportFormat format) {
  Report report{.platform = &platform,
                .file = file,
                .type = type,
                .format = format,
                .span = &log.span,
                .buffer = {},
                .used = 0,
                .failed = false};
  if (format == ReportFormat::csv) report_text(report, CSV_HEADER);
  Representative representative{};
  std::int64_t total_seconds = 0;
  std::int16_t calls = 0;
  std::int16_t not_logged = 0;
  for (int i = 0; i < log.count; ++i) {
    const char* text = entry_text(log.table->slots[i]);
    int offset = date_offset(log.table->slots[i]);
    if (i == 0) {
      set_representative(representative, text, offset);
      start_section(report, representative.text, offset, true);
    } else {
      bool new_period = false;
      if (!starts_new_run(representative, text, new_period, offset, type)) {
        total_seconds += call_seconds(text, not_logged, offset);
        calls = static_cast<std::int16_t>(calls + 1);
        continue;
      }
      end_run(report, representative, total_seconds, calls, not_logged);
      set_representative(representative, text, offset);
      if (new_period) start_section(report, representative.text, offset, false);
    }
    not_logged = 0;
    total_seconds = call_seconds(text, not_logged, offset);
    calls = 1;
  }
  if (log.count > 0) end_run(report, representative, total_seconds, calls, not_logged);
  flush_report(report);
  bool closed = platform.close_file(platform.state, file);
  return closed && !report.failed;
}

}  // namespace callsum
