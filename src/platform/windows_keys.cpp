#include "platform/windows_keys.h"

#include "platform/platform.h"

namespace callsum {

namespace {

constexpr int ESCAPE_SCAN = 1;
constexpr int ALT_SCAN = 56;

// The keys that have a code of their own: the scan codes first to last,
// and the code each gives by itself and with Shift, Ctrl or Alt held (0:
// none). Codes count up with the scan code from those of the first key.
struct KeyRow {
  int first;
  int last;
  bool gray_only;  // only the enhanced key of these scan codes
  int plain;
  int shift;
  int ctrl;
  int alt;
};

const KeyRow KEY_ROWS[] = {
    // first last gray   plain shift ctrl alt
    {28, 28, true, 0, 0, 0, 166},         // keypad Enter
    {53, 53, true, 0, 0, 149, 164},       // keypad /
    {1, 1, false, 0, 0, 0, 1},            // Esc
    {2, 2, false, 0, 0, 0, 120},          // 1
    {3, 3, false, 0, 0, 3, 121},          // 2, whose Ctrl is the character 0
    {4, 13, false, 0, 0, 0, 122},         // 3 to 9, 0, -, =
    {14, 14, false, 0, 0, 0, 14},         // Backspace
    {15, 15, false, 0, 15, 148, 165},     // Tab
    {16, 28, false, 0, 0, 0, 16},         // Q to P, [, ], Enter
    {30, 41, false, 0, 0, 0, 30},         // A to L, ;, ', `
    {43, 53, false, 0, 0, 0, 43},         // \, Z to M, ",", ., /
    {55, 55, false, 0, 0, 150, 55},       // keypad *
    {59, 68, false, 59, 84, 94, 104},     // F1 to F10
    {71, 71, false, 71, 0, 119, 151},     // Home
    {72, 72, false, 72, 0, 141, 152},     // Up
    {73, 73, false, 73, 0, 132, 153},     // PgUp
    {74, 74, false, 0, 0, 142, 74},       // keypad -
    {75, 75, false, 75, 0, 115, 155},     // Left
    {76, 76, false, 0, 0, 143, 0},        // keypad 5
    {77, 77, false, 77, 0, 116, 157},     // Right
    {78, 78, false, 0, 0, 144, 78},       // keypad +
    {79, 79, false, 79, 0, 117, 159},     // End
    {80, 80, false, 80, 0, 145, 160},     // Down
    {81, 81, false, 81, 0, 118, 161},     // PgDn
    {82, 82, false, 82, 0, 146, 162},     // Ins
    {83, 83, false, 83, 0, 147, 163},     // Del
    {87, 88, false, 133, 135, 137, 139},  // F11, F12
};

const KeyRow* find_row(const ConsoleKey& key) {
  for (const KeyRow& row : KEY_ROWS) {
    bool covered = key.scan_code >= row.first && key.scan_code <= row.last;
    if (covered && (key.enhanced || !row.gray_only)) return &row;
  }
  return nullptr;
}

int row_code(const KeyRow& row, int first_code, int scan_code) {
  return first_code == 0 ? 0 : first_code + scan_code - row.first;
}

// The code of the Shift, Ctrl or Alt column that the held keys choose;
// 0 when none is held or the row has none there. Ctrl with Alt is AltGr,
// which types characters, so it counts as Ctrl.
int held_code(const KeyRow& row, const ConsoleKey& key) {
  int first_code = key.alt && !key.ctrl ? row.alt : key.ctrl ? row.ctrl : key.shift ? row.shift : 0;
  return row_code(row, first_code, key.scan_code);
}

// Alt with the keypad's digits types a character by its number, which
// comes when Alt is let go.
bool composes_character(const ConsoleKey& key) {
  bool keypad_digit =
      key.scan_code >= 71 && key.scan_code <= 82 && key.scan_code != 74 && key.scan_code != 78;
  return key.alt && !key.ctrl && !key.enhanced && keypad_digit;
}

int character_code(int character, unsigned char codes[MAX_KEY_CODES]) {
  codes[0] = static_cast<unsigned char>(character);
  return 1;
}

// Waiting that is left of timeout_ms since start; negative: no limit.
int time_left(const ConsoleKeySource& source, std::uint64_t start, int timeout_ms) {
  if (timeout_ms < 0) return -1;
  std::uint64_t waited = source.now_ms(source.state) - start;
  std::uint64_t limit = static_cast<std::uint64_t>(timeout_ms);
  return waited >= limit ? 0 : static_cast<int>(limit - waited);
}

}  // namespace

int dos_key_codes(const ConsoleKey& key, unsigned char codes[MAX_KEY_CODES]) {
  if (!key.pressed) {
    bool composed = key.scan_code == ALT_SCAN && key.character != 0;
    return composed ? character_code(key.character, codes) : 0;
  }
  if (composes_character(key)) return 0;
  // Some consoles (Wine's on a Unix terminal) send the Esc key without its
  // character.
  int character = key.scan_code == ESCAPE_SCAN && key.character == 0 ? 27 : key.character;
  const KeyRow* row = find_row(key);
  int scan = row == nullptr ? 0 : held_code(*row, key);
  if (scan == 0 && character != 0) return character_code(character, codes);
  if (scan == 0 && row != nullptr) scan = row_code(*row, row->plain, key.scan_code);
  if (scan == 0) return 0;
  codes[0] = 0;
  codes[1] = static_cast<unsigned char>(scan);
  return 2;
}

ConsoleKeyReader make_console_key_reader(const ConsoleKeySource& source) {
  ConsoleKeyReader reader{};
  reader.source = source;
  return reader;
}

int read_console_key(ConsoleKeyReader& reader, int timeout_ms) {
  const ConsoleKeySource& source = reader.source;
  const std::uint64_t start = source.now_ms(source.state);
  for (;;) {
    if (reader.position < reader.count) return reader.codes[reader.position++];
    if (reader.strikes_left > 0) {
      --reader.strikes_left;
      reader.position = 0;
      continue;
    }
    if (reader.ended) return INPUT_END;
    ConsoleKey key{};
    KeyWait waited = source.next_event(source.state, time_left(source, start, timeout_ms), &key);
    if (waited == KeyWait::timeout) return INPUT_TIMEOUT;
    if (waited == KeyWait::end) {
      reader.ended = true;
      return INPUT_END;
    }
    reader.count = dos_key_codes(key, reader.codes);
    reader.position = 0;
    reader.strikes_left = key.repeat - 1;
  }
}

}  // namespace callsum
