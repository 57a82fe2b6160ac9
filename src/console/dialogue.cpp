#include "console/dialogue.h"

#include <cstring>
#include <initializer_list>
#include <optional>

#include "calllog/text_words.h"

namespace callsum {

namespace {

const char DEFAULT_LOG_NAME[] = "TELVANE.FON";
const char DEFAULT_OUTPUT_NAME[] = "LOG.ALL";
const char LOG_PROMPT[] = "Enter log filename <TELVANE.FON>: ";
const char OUTPUT_PROMPT[] = "Enter output filename <LOG.ALL>: ";
const char LOG_ARGUMENT[] = "Log filename: ";
const char MENU_REFUSAL[] =
    "a menu answer must begin with C, Y or M (an empty line is C); D, W and Q are given as TYPE";

bool breaks_off(int key) { return key == KEY_CTRL_C || key == KEY_ESCAPE; }

// A pipe or a file answers each question once: a refusal ends the run.
bool asks_once(const Dialogue& dialogue) { return dialogue.keys.line_input; }

void write_text(const Platform& platform, bool on_error, const char* text) {
  auto write = on_error ? platform.write_error : platform.write_console;
  write(platform.state, text, std::strlen(text));
}

// What follows is a question put to a terminal's keys, when `asked`,
// which a quiet run shows; else the dialogue's own text, which it does not.
void ask_at_terminal(Dialogue& dialogue, bool asked) {
  dialogue.asking = asked && !asks_once(dialogue);
}

bool is_control(unsigned char byte) { return byte < 32 || byte == 127; }

// Writes text given by the user, a name above all, with each control
// character as '?': what is shown never moves, retitles or clears the
// terminal it is shown on. Other bytes, 8-bit ones too, stay as given.
void write_shown(const Platform& platform, bool on_error, const char* text) {
  auto write = on_error ? platform.write_error : platform.write_console;
  const char* run = text;
  for (;; ++text) {
    const unsigned char byte = static_cast<unsigned char>(*text);
    if (byte != 0 && !is_control(byte)) continue;
    if (text > run) write(platform.state, run, static_cast<std::size_t>(text - run));
    if (byte == 0) return;
    write(platform.state, "?", 1);
    run = text + 1;
  }
}

// Shows why an argument or answer is not taken. From a pipe or a file the
// question is then refused, with the reason (the texts in turn) on
// standard error: true. At a terminal it is asked again: false.
bool refused_after(Dialogue& dialogue, const char* shown, const char* reason, const char* more = "",
                   const char* last = "") {
  // The shown text has to end in a line break, or the "callsum: " line would run on from it where
  // both reach the same screen.
  say(dialogue, shown);
  if (!asks_once(dialogue)) return false;
  say_error(*dialogue.platform, reason, more, last);
  return true;
}

// The same for an argument or answer shown after `before`. At a terminal,
// which is then asked the question, a quiet run shows the argument it
// passed over.
bool argument_refused(Dialogue& dialogue, const char* before, const char* argument,
                      const char* shown, const char* reason, const char* more = "",
                      const char* last = "") {
  if (dialogue.quiet && !dialogue.asking && !asks_once(dialogue)) {
    ask_at_terminal(dialogue, true);
    say(dialogue, before);
    show_name(dialogue, argument);
  }
  return refused_after(dialogue, shown, reason, more, last);
}

// A line break ends the prompt left open, then the reason is told.
void tell_at_open_prompt(Dialogue& dialogue, const char* reason, const char* more = "",
                         const char* last = "") {
  say(dialogue, "\n");
  say_error(*dialogue.platform, reason, more, last);
}

// Refuses an argument from a pipe or a file where it meets the prompt.
Answer refuse_at_open_prompt(Dialogue& dialogue, const char* reason) {
  tell_at_open_prompt(dialogue, reason);
  return Answer::refused;
}

// What a question that was not answered ends with. A break ends the open
// line, so that what comes next starts at the left margin. From a pipe
// or a file no one is at the keys to see that the input has ended:
// standard error says what was asked for (`asked`).
Answer unanswered(Dialogue& dialogue, Answer answer, const char* asked) {
  if (answer == Answer::broken_off) {
    say(dialogue, "\n");
  } else if (answer == Answer::input_ended && asks_once(dialogue)) {
    tell_at_open_prompt(dialogue, "standard input ended before the ", asked, " was given");
  }
  return answer;
}

// Shows the letter of the type chosen at the menu.
TypeChoice show_choice(Dialogue& dialogue, SummaryType type) {
  char shown[3] = {letter_of(type), '\n', '\0'};
  say(dialogue, shown);
  return {Answer::given, type};
}

}  // namespace

Dialogue make_dialogue(const Platform& platform, bool console_on_error, bool quiet) {
  return Dialogue{&platform, make_key_decoder(platform), console_on_error || quiet, quiet, false};
}

void end_dialogue(Dialogue& dialogue) {
  dialogue.asking = false;
  dialogue.platform->end_keys(dialogue.platform->state);
}

void say(Dialogue& dialogue, const char* text) {
  if (!dialogue.quiet || dialogue.asking) warn(dialogue, text);
}

void warn(Dialogue& dialogue, const char* text) {
  write_text(*dialogue.platform, dialogue.console_on_error, text);
}

void show_name(Dialogue& dialogue, const char* name) {
  if (!dialogue.quiet || dialogue.asking) warn_shown_name(dialogue, name);
}

void warn_shown_name(Dialogue& dialogue, const char* name) {
  write_shown(*dialogue.platform, dialogue.console_on_error, name);
}

void say_error(const Platform& platform, const char* text, const char* more, const char* last) {
  write_text(platform, true, "callsum: ");
  for (const char* part : {text, more, last}) write_shown(platform, true, part);
  write_text(platform, true, "\n");
}

// The buffer must hold limit + 1 bytes. The text is terminated when Enter comes, so after any
// answer but given the buffer is not to be read.
Answer edit_line(Dialogue& dialogue, char* buffer, int limit) {
  int n = 0;
  buffer[0] = '\0';
  for (;;) {
    // A cursor key arrives as 0 and then its scan code. The 0 is outside the printable range and
    // is dropped, but the code counts as a character: Left, 75, types K.
    int key = next_key(dialogue.keys);
    if (key == KEY_END) return Answer::input_ended;
    if (breaks_off(key)) return Answer::broken_off;
    if (key == KEY_ENTER) {
      buffer[n] = '\0';
      return Answer::given;
    }
    if (key == KEY_BACKSPACE && n > 0) {
      buffer[--n] = '\0';
      say(dialogue, "\b \b");
    } else if (key >= 32 && key <= 126 && n < limit) {
      // At the limit a key is neither stored nor echoed. With a limit of 79 the last character
      // goes to index 78, which leaves index 79 for the terminator.
      char echo[2] = {static_cast<char>(key), '\0'};
      buffer[n++] = echo[0];
      say(dialogue, echo);
    }
  }
}

LogChoice choose_log_file(Dialogue& dialogue, const char* argument, char* name) {
  const Platform& platform = *dialogue.platform;
  for (;;) {
    bool from_argument = argument != nullptr;
    ask_at_terminal(dialogue, !from_argument);
    if (from_argument) {
      say(dialogue, LOG_ARGUMENT);
      show_name(dialogue, argument);
      if (std::strlen(argument) > NAME_LIMIT) {
        if (argument_refused(dialogue, LOG_ARGUMENT, argument, " --- name too long\n\n",
                             "log name is longer than 79 characters")) {
          return {Answer::refused, nullptr};
        }
        argument = nullptr;
        continue;
      }
      std::strcpy(name, argument);
      argument = nullptr;
    } else {
      say(dialogue, LOG_PROMPT);
      Answer typed = edit_line(dialogue, name, NAME_LIMIT);
      if (typed != Answer::given) return {unanswered(dialogue, typed, "log name"), nullptr};
      if (name[0] == '\0') {
        std::strcpy(name, DEFAULT_LOG_NAME);
        say(dialogue, DEFAULT_LOG_NAME);
      }
    }
    // Only an argument can stand for standard input: a "-" typed is a name.
    bool standard = from_argument && is_standard_stream(name);
    OpenedFile log = standard ? OpenedFile{platform.standard_input(platform.state), nullptr}
                              : platform.open_for_reading(platform.state, name);
    if (log.file != nullptr) return {Answer::given, log.file};
    const char* shown = " --- file not found\n\n";
    bool refused =
        standard ? argument_refused(dialogue, LOG_ARGUMENT, name, shown, "standard input is closed")
                 : argument_refused(dialogue, LOG_ARGUMENT, name, shown, name, ": ", log.reason);
    if (refused) return {Answer::refused, nullptr};
  }
}

static_assert(NAME_LIMIT == 79, "the refusals below name the limit");

const char* report_name_refusal(const char* argument) {
  if (argument[0] == '\0') return "report name must not be empty";
  if (std::strlen(argument) > NAME_LIMIT) return "report name is longer than 79 characters";
  return nullptr;
}

TypeChoice choose_summary_type(Dialogue& dialogue, const TypeArgument& argument) {
  // The menu ends the line of a log name typed at a terminal; a quiet run
  // that does not show it ends that line here.
  if (dialogue.quiet && dialogue.asking && argument.given == TypeGiven::chosen) {
    say(dialogue, "\n");
  }
  ask_at_terminal(dialogue, argument.given != TypeGiven::chosen);
  say(dialogue, "\n\nChoose summary type -\n");
  say(dialogue, "  <C>ombined summary\n");
  say(dialogue, "  by <Y>ear\n");
  say(dialogue, "  by <M>onth\n\n");
  say(dialogue, "Enter C, Y, or M  <C>: ");
  if (argument.given == TypeGiven::chosen) return show_choice(dialogue, argument.type);
  bool refused = argument.given == TypeGiven::refused;
  if (refused && asks_once(dialogue)) {
    return {refuse_at_open_prompt(dialogue, argument.refusal), SummaryType::Combined};
  }
  // At a terminal a refused argument's first character counts as a key.
  int pending = refused && argument.text[0] != '\0'
                    ? folded(static_cast<unsigned char>(argument.text[0]))
                    : -1;
  for (;;) {
    bool from_keyboard = pending < 0;
    int key = from_keyboard ? folded(next_key(dialogue.keys)) : pending;
    pending = -1;
    if (key == KEY_END || breaks_off(key)) {
      Answer answer = key == KEY_END ? Answer::input_ended : Answer::broken_off;
      return {unanswered(dialogue, answer, "summary type"), SummaryType::Combined};
    }
    bool enter = key == KEY_ENTER;
    std::optional<SummaryType> type =
        enter ? SummaryType::Combined : type_of_letter(key, LetterFrom::menu);
    // A line that chooses nothing is refused, and the next is left unread:
    // it is no answer to the menu.
    if (!type && asks_once(dialogue)) {
      return {refuse_at_open_prompt(dialogue, MENU_REFUSAL), SummaryType::Combined};
    }
    if (!type) continue;
    TypeChoice choice = show_choice(dialogue, *type);
    // Line input answers one question a line: the rest of this one goes.
    if (from_keyboard && !enter) drop_rest_of_line(dialogue.keys);
    return choice;
  }
}

Answer choose_output_name(Dialogue& dialogue, char* name, const char* argument) {
  name[0] = '\0';
  bool from_keyboard = argument == nullptr || argument[0] == '\0';
  ask_at_terminal(dialogue, from_keyboard);
  say(dialogue, OUTPUT_PROMPT);
  if (argument != nullptr && argument[0] == '\0' && asks_once(dialogue)) {
    return refuse_at_open_prompt(dialogue, report_name_refusal(argument));
  }
  if (!from_keyboard) {
    show_name(dialogue, argument);
    if (std::strlen(argument) > NAME_LIMIT) {
      if (argument_refused(dialogue, OUTPUT_PROMPT, argument, " --- name too long\n\n",
                           report_name_refusal(argument))) {
        return Answer::refused;
      }
      say(dialogue, OUTPUT_PROMPT);
      from_keyboard = true;
    } else {
      std::strcpy(name, argument);
    }
  }
  Answer typed = from_keyboard ? edit_line(dialogue, name, NAME_LIMIT) : Answer::given;
  if (typed != Answer::given) return unanswered(dialogue, typed, "report name");
  if (name[0] == '\0') {
    std::strcpy(name, DEFAULT_OUTPUT_NAME);
    say(dialogue, DEFAULT_OUTPUT_NAME);
  }
  say(dialogue, "\n");
  return Answer::given;
}

}  // namespace callsum
