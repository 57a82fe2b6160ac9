#include "console/keys.h"

#include <cstring>

namespace callsum {

namespace {

constexpr int LONE_ESCAPE = -10;  // read_escape: Esc by itself
constexpr int SWALLOWED = -11;    // read_escape: a sequence that is no key

struct ScanCode {
  const char* name;  // the parameter of an ESC [ ... ~ sequence
  int scan;
};

const ScanCode TILDE_KEYS[] = {
    {"1", 71},  {"7", 71},  {"4", 79},  {"8", 79},  {"2", 82},   {"3", 83},   {"5", 73},
    {"6", 81},  {"11", 59}, {"12", 60}, {"13", 61}, {"14", 62},  {"15", 63},  {"17", 64},
    {"18", 65}, {"19", 66}, {"20", 67}, {"21", 68}, {"23", 133}, {"24", 134},
};

int next_byte(KeyDecoder& keys, int timeout_ms) {
  if (keys.pushed_back >= 0) {
    int byte = keys.pushed_back;
    keys.pushed_back = -1;
    return byte;
  }
  if (!keys.keys_begun) {
    keys.keys_begun = true;
    keys.platform->begin_keys(keys.platform->state);
  }
  return keys.platform->read_input(keys.platform->state, timeout_ms);
}

bool is_parameter(int byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(int byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(int byte) { return byte >= 0x40 && byte <= 0x7E; }

// The scan code of a final byte that stands for a key by itself, in the
// ESC [ and ESC O forms alike; 0 for any other.
int letter_scan(int final) {
  switch (final) {
    case 'A':
      return 72;  // Up
    case 'B':
      return 80;  // Down
    case 'C':
      return 77;  // Right
    case 'D':
      return 75;  // Left
    case 'H':
      return 71;  // Home
    case 'F':
      return 79;  // End
    case 'P':
      return 59;  // F1 to F4
    case 'Q':
      return 60;
    case 'R':
      return 61;
    case 'S':
      return 62;
    default:
      return 0;
  }
}

int tilde_scan(const char* parameters) {
  for (const ScanCode& key : TILDE_KEYS) {
    if (std::strcmp(key.name, parameters) == 0) return key.scan;
  }
  return 0;
}

int scan_or_swallowed(int scan) { return scan == 0 ? SWALLOWED : scan; }

// Reads the rest of a sequence after ESC [ or ESC O, up to its final byte.
// Returns the key's scan code, or SWALLOWED when it stands for no key
// (modified keys, reports, a sequence cut short).
int read_sequence(KeyDecoder& keys, bool after_bracket) {
  char parameters[16];
  std::size_t used = 0;
  bool oversized = false;
  bool intermediates = false;
  int byte = next_byte(keys, ESCAPE_WAIT_MS);
  if (after_bracket && byte == '[') {
    // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
    byte = next_byte(keys, ESCAPE_WAIT_MS);
    return byte >= 'A' && byte <= 'E' ? 59 + (byte - 'A') : SWALLOWED;
  }
  for (; is_parameter(byte); byte = next_byte(keys, ESCAPE_WAIT_MS)) {
    if (used + 1 < sizeof parameters) {
      parameters[used++] = static_cast<char>(byte);
    } else {
      oversized = true;
    }
  }
  parameters[used] = '\0';
  for (; is_intermediate(byte); byte = next_byte(keys, ESCAPE_WAIT_MS)) intermediates = true;
  if (!is_final(byte)) {
    // Cut short: a byte that cannot belong to it is a key of its own.
    if (byte >= 0) keys.pushed_back = byte;
    return SWALLOWED;
  }
  if (oversized || intermediates) return SWALLOWED;
  if (after_bracket && byte == '~') return scan_or_swallowed(tilde_scan(parameters));
  bool plain = used == 0 || (after_bracket && std::strcmp(parameters, "1") == 0);
  return plain ? scan_or_swallowed(letter_scan(byte)) : SWALLOWED;
}

// After an Esc: a sequence's scan code, SWALLOWED, or LONE_ESCAPE.
int read_escape(KeyDecoder& keys) {
  int byte = next_byte(keys, ESCAPE_WAIT_MS);
  if (byte == '[') return read_sequence(keys, true);
  if (byte == 'O') return read_sequence(keys, false);
  if (byte >= 0) keys.pushed_back = byte;
  return LONE_ESCAPE;
}

// A CR ends a line of line input. The LF of a CR LF end is taken with it
// when it is there already, so that a later reader of the input does not
// find it; one that comes later is passed over by the next key read.
void take_line_feed(KeyDecoder& keys) {
  int byte = next_byte(keys, 0);
  if (byte == INPUT_TIMEOUT) {
    keys.skip_line_feed = true;
  } else if (byte >= 0 && byte != '\n') {
    keys.pushed_back = byte;
  }
}

}  // namespace

KeyDecoder make_key_decoder(const Platform& platform) {
  KeyDecoder keys{};
  keys.platform = &platform;
  keys.line_input = !platform.input_is_terminal(platform.state);
  keys.erase = platform.erase_key(platform.state);
  keys.queued = -1;
  keys.pushed_back = -1;
  return keys;
}

int next_key(KeyDecoder& keys) {
  for (;;) {
    if (keys.queued >= 0) {
      int scan = keys.queued;
      keys.queued = -1;
      return scan;
    }
    int byte = next_byte(keys, -1);
    if (byte < 0) return KEY_END;
    if (keys.skip_line_feed) {
      keys.skip_line_feed = false;
      if (byte == '\n') continue;
    }
    if (byte == '\r') {
      if (keys.line_input) take_line_feed(keys);
      return KEY_ENTER;
    }
    if (byte == '\n') return KEY_ENTER;
    if (byte == KEY_ESCAPE) {
      int scan = read_escape(keys);
      if (scan == LONE_ESCAPE) return KEY_ESCAPE;
      if (scan == SWALLOWED) continue;
      keys.queued = scan;
      return 0;
    }
    if (byte == keys.erase) return KEY_BACKSPACE;
    return byte;
  }
}

void drop_rest_of_line(KeyDecoder& keys) {
  if (!keys.line_input) return;
  keys.queued = -1;
  for (;;) {
    int byte = next_byte(keys, -1);
    if (byte < 0 || byte == '\n') return;
    if (byte == '\r') {
      take_line_feed(keys);
      return;
    }
  }
}

}  // namespace callsum
