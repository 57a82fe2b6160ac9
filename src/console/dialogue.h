// The console dialogue: the prompts, the summary type menu and the line
// editor.
#pragma once

#include "console/keys.h"
#include "platform/platform.h"
#include "report/summary_type.h"

namespace callsum {

// Names and arguments hold at most this many characters.
constexpr int NAME_LIMIT = 79;

struct Dialogue {
  const Platform* platform;
  KeyDecoder keys;
};

Dialogue make_dialogue(const Platform& platform);

void say(Dialogue& dialogue, const char* text);

// Reads keys until Enter and leaves the typed text, possibly empty, in
// buffer (at most limit characters and a terminator). False when the user
// breaks off with Ctrl-C or Esc, or the input ends.
bool edit_line(Dialogue& dialogue, char* buffer, int limit);

// Shows the menu and sets type; the first character of preselection, if
// any, is tried before any key. False when the user breaks off.
bool choose_summary_type(Dialogue& dialogue, SummaryType& type, const char* preselection);

// Shows the output prompt and fills name from argument if that is not
// empty, else from the keyboard, else with the default. False when the
// user breaks off.
bool choose_output_name(Dialogue& dialogue, char* name, const char* argument);

}  // namespace callsum
