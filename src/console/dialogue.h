// The console dialogue: the prompts, the summary type menu and the line
// editor.
#pragma once

#include "console/command_line.h"
#include "console/keys.h"
#include "platform/platform.h"
#include "report/summary_type.h"

namespace callsum {

// Names and arguments hold at most this many characters.
constexpr int NAME_LIMIT = 79;

struct Dialogue {
  const Platform* platform;
  KeyDecoder keys;
  bool console_on_error;  // the report goes to standard output, or the run is quiet
  // Quiet: the console tells errors and warnings alone, but for what a
  // question shows while it is put to a terminal's keys (`asking`).
  bool quiet;
  bool asking;
};

// A dialogue with the console on standard output, or on standard error
// when the report takes standard output or the run is quiet.
Dialogue make_dialogue(const Platform& platform, bool console_on_error = false, bool quiet = false);

// Gives a terminal back its own settings once no more keys are wanted.
void end_dialogue(Dialogue& dialogue);

// The dialogue's own text: the greeting, the questions and their
// answers, and the run's progress.
void say(Dialogue& dialogue, const char* text);

// An error or a warning, told in a quiet run too.
void warn(Dialogue& dialogue, const char* text);

// Shows a name as given, but for its control characters (bytes 0 to 31
// and 127), each shown as '?', as say shows text; warn_shown_name as warn
// does. Every name reaches the console this way.
void show_name(Dialogue& dialogue, const char* name);
void warn_shown_name(Dialogue& dialogue, const char* name);

// Writes "callsum: " and the texts as one line to standard error, their
// control characters shown as show_name shows them.
void say_error(const Platform& platform, const char* text, const char* more = "",
               const char* last = "");

// How a question was settled. From a pipe or a file nothing is asked
// twice: what would be asked again is refused, and the run ends. The
// user can break off, after which a line break closes the prompt. The
// input can end before an answer was given: from a pipe or a file, that
// is told on standard error, after a line break that closes the prompt.
enum class Answer { given, broken_off, refused, input_ended };

// Reads keys until Enter and leaves the typed text, possibly empty, in
// buffer (at most limit characters and a terminator): given. broken_off
// when the user breaks off with Ctrl-C or Esc, input_ended when the input
// ends first; nothing is said of either here.
Answer edit_line(Dialogue& dialogue, char* buffer, int limit);

// Settles the log file, from the argument (null when none was given; "-"
// is standard input) and then from the keyboard, until one opens; its
// name is left in name.
struct LogChoice {
  Answer answer;
  PlatformFile* file;  // open when given
};
LogChoice choose_log_file(Dialogue& dialogue, const char* argument, char* name);

// Shows the menu and chooses the summary type: the type of the argument
// when it chose one, else from the keys. A refused argument is refused
// from a pipe or a file; at a terminal its first character is used up as
// the first key.
struct TypeChoice {
  Answer answer;
  SummaryType type;
};
TypeChoice choose_summary_type(Dialogue& dialogue, const TypeArgument& argument);

// Shows the output prompt and fills name from the argument if one was
// given, else from the keyboard; an empty answer is the default.
Answer choose_output_name(Dialogue& dialogue, char* name, const char* argument);

// Why an argument cannot stand for the report's name; null when it can.
const char* report_name_refusal(const char* argument);

}  // namespace callsum
