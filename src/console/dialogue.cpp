#include "console/dialogue.h"

#include <cstring>

namespace callsum {

namespace {

const char DEFAULT_OUTPUT_NAME[] = "LOG.ALL";
const char OUTPUT_PROMPT[] = "Enter output filename <LOG.ALL>: ";

// Only the letters a to z have an upper case here.
int upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

bool breaks_off(int key) { return key == KEY_END || key == KEY_CTRL_C || key == KEY_ESCAPE; }

}  // namespace

Dialogue make_dialogue(const Platform& platform) { return Dialogue{&platform, make_key_decoder(platform)}; }

void say(Dialogue& dialogue, const char* text) { write_console_text(*dialogue.platform, text); }

bool edit_line(Dialogue& dialogue, char* buffer, int limit) {
  int n = 0;
  buffer[0] = '\0';
  for (;;) {
    int key = next_key(dialogue.keys);
    if (breaks_off(key)) return false;
    if (key == KEY_ENTER) {
      buffer[n] = '\0';
      return true;
    }
    if (key == KEY_BACKSPACE && n > 0) {
      buffer[--n] = '\0';
      say(dialogue, "\b \b");
    } else if (key >= 32 && key <= 126 && n < limit) {
      char echo[2] = {static_cast<char>(key), '\0'};
      buffer[n++] = echo[0];
      say(dialogue, echo);
    }
  }
}

bool choose_summary_type(Dialogue& dialogue, SummaryType& type, const char* preselection) {
  int pending = preselection[0] == '\0' ? -1 : upper(static_cast<unsigned char>(preselection[0]));
  say(dialogue, "\n\nChoose summary type -\n");
  say(dialogue, "  <C>ombined summary\n");
  say(dialogue, "  by <Y>ear\n");
  say(dialogue, "  by <M>onth\n\n");
  say(dialogue, "Enter C, Y, or M  <C>: ");
  for (;;) {
    bool from_keyboard = pending < 0;
    int key = from_keyboard ? upper(next_key(dialogue.keys)) : pending;
    pending = -1;
    if (breaks_off(key)) return false;
    bool enter = key == KEY_ENTER;
    if (enter) key = 'C';
    if (key != 'C' && key != 'Y' && key != 'M') continue;
    type = key == 'C' ? SummaryType::Combined : key == 'Y' ? SummaryType::ByYear : SummaryType::ByMonth;
    char shown[3] = {static_cast<char>(key), '\n', '\0'};
    say(dialogue, shown);
    // Line input answers one question a line: the rest of this one goes.
    if (from_keyboard && !enter) drop_rest_of_line(dialogue.keys);
    return true;
  }
}

bool choose_output_name(Dialogue& dialogue, char* name, const char* argument) {
  say(dialogue, OUTPUT_PROMPT);
  name[0] = '\0';
  bool from_keyboard = argument[0] == '\0';
  if (!from_keyboard) {
    say(dialogue, argument);
    if (std::strlen(argument) > NAME_LIMIT) {
      say(dialogue, " --- name too long\n\n");
      say(dialogue, OUTPUT_PROMPT);
      from_keyboard = true;
    } else {
      std::strcpy(name, argument);
    }
  }
  if (from_keyboard && !edit_line(dialogue, name, NAME_LIMIT)) return false;
  if (name[0] == '\0') {
    std::strcpy(name, DEFAULT_OUTPUT_NAME);
    say(dialogue, DEFAULT_OUTPUT_NAME);
  }
  say(dialogue, "\n");
  return true;
}

}  // namespace callsum
