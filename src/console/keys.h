// Turns what the keyboard sends into the key codes the dialogue's tables
// judge, as MS-DOS delivered them: one code per key, and a key without a
// character of its own (a cursor or function key) as the code 0 followed
// by its scan code.
//
// A terminal sends such keys as sequences beginning with Esc; they are
// never taken for Esc. A lone Esc is one that nothing follows within
// ESCAPE_WAIT_MS. LF counts as Enter, and so does CR LF from a pipe, whose
// answers come one per line.
#pragma once

#include "platform/platform.h"

namespace callsum {

constexpr int KEY_END = -1;  // input has ended or failed
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_CTRL_C = 3;

constexpr int ESCAPE_WAIT_MS = 100;

struct KeyDecoder {
  const Platform* platform;
  bool line_input;      // a pipe or a file rather than a terminal
  int erase;            // the terminal's erase character
  bool keys_begun;      // raw key mode has been asked for
  int queued;           // a scan code still to deliver, or -1
  int pushed_back;      // a byte read ahead, or -1
  bool skip_line_feed;  // a CR of line input was Enter, and its LF may follow
};

KeyDecoder make_key_decoder(const Platform& platform);

// The next key code 0..255, or KEY_END. The first call puts a terminal
// into raw key mode.
int next_key(KeyDecoder& keys);

// Drops what is left of the current answer line of line input, up to and
// including its line end; nothing for a terminal. An end of input met
// here is left for the next read.
void drop_rest_of_line(KeyDecoder& keys);

}  // namespace callsum
