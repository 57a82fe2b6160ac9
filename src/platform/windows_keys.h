// The Windows console's key events as the key codes MS-DOS delivered: a
// key with a character gives that character; a key without one (a cursor
// or function key, or a key held with Alt) gives the code 0 and then its
// scan code. MS-DOS put 224 before the gray keys beside the keypad; they
// give 0 here as well, so that every key's codes read alike.
//
// Nothing here calls the host: the Windows platform hands in its console
// as a key source, and tests hand in a scripted one.
#pragma once

#include <cstdint>

namespace callsum {

// One console input event. Anything that is no key (the mouse, focus, a
// new window size) comes as a release without a character.
struct ConsoleKey {
  bool pressed;   // the key went down; false: it was let go
  int repeat;     // strikes of a held key that this event stands for
  int scan_code;  // the keyboard's scan code of the key
  int character;  // 0..255 in the console's code page; 0 for none
  bool shift;
  bool ctrl;      // either Ctrl key
  bool alt;       // either Alt key
  bool enhanced;  // a gray key beside the keypad, or the keypad's Enter or /
};

enum class KeyWait { key, timeout, end };

struct ConsoleKeySource {
  void* state;
  // Waits at most timeout_ms (a negative wait has no limit) for the next
  // event and fills *key with it. end: the console is gone or failed.
  KeyWait (*next_event)(void* state, int timeout_ms, ConsoleKey* key);
  // A clock that counts milliseconds.
  std::uint64_t (*now_ms)(void* state);
};

constexpr int MAX_KEY_CODES = 2;

// The codes of one strike of the key, stored in codes; returns how many
// there are: 0 (a release, a Shift key by itself), 1 or 2.
int dos_key_codes(const ConsoleKey& key, unsigned char codes[MAX_KEY_CODES]);

struct ConsoleKeyReader {
  ConsoleKeySource source;
  unsigned char codes[MAX_KEY_CODES];  // the codes of the current strike
  int count;
  int position;      // the next of them to deliver
  int strikes_left;  // further strikes of the current event
  bool ended;
};

ConsoleKeyReader make_console_key_reader(const ConsoleKeySource& source);

// The next code as Platform::read_input gives it: 0..255, INPUT_TIMEOUT
// when no code came within timeout_ms, or INPUT_END, which then stays.
int read_console_key(ConsoleKeyReader& reader, int timeout_ms);

}  // namespace callsum
