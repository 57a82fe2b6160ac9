/*
 * Puts the dialogue's questions to a scripted host and checks what they answer, show and read.
 * Each test loads a FakeHost with input bytes, takes a Platform from it, makes a Dialogue on that
 * and asks a question; the console text, the error text and the input consumed are then read back
 * from the host. The Platform stays a named local because the key decoder keeps a pointer to it.
 * The host's terminal flag divides the cases: at a terminal a bad answer is ignored or asked
 * again, from a pipe it is refused.
 */
#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_texts.h"
#include "fake_platform.h"

namespace callsum {
namespace {

// The text is compared only when the answer is given; the echo is compared in every case, so what
// was shown before a break or an end of input counts too.
struct EditCase {
  const char* what;
  std::string keys;
  Answer answer;
  std::string text;
  std::string echo;
};

// Some keys are split into two literals because a hex escape takes in every hex digit after it:
// "\x08d" would be one character, not Backspace and d. The cursor key case follows from next_key:
// ESC [ D comes as code 0, which is not typed, then scan code 75, which is 'K'. Likewise ESC O P
// ends in 59, which is ';'.
TEST(EditLine, EditsTheAnswerUntilEnter) {
  // Exactly NAME_LIMIT characters, so the line is full: a further key must leave neither text nor
  // echo until Backspace makes room. Then 78 x's and a z make 79 again.
  const std::string x79(79, 'x');
  const EditCase cases[] = {
      {"typed and entered", "calls.log\r", Answer::given, "calls.log", "calls.log"},
      {"an empty answer", "\r", Answer::given, "", ""},
      {"blanks are an answer", "  \r", Answer::given, "  ", "  "},
      {"Backspace, erase key and 8",
       "abc\x7f\x08"
       "d\r",
       Answer::given, "ad", "abc\b \b\b \bd"},
      {"Backspace on an empty line writes nothing",
       "\x08\x7f"
       "a\r",
       Answer::given, "a", "a"},
      {"the 80th key is ignored", x79 + "yz\r", Answer::given, x79, x79},
      {"Backspace makes room again", x79 + "y\x7fz\r", Answer::given, x79.substr(1) + "z",
       x79 + "\b \bz"},
      {"control and 8-bit codes never enter", "\x01\t\x1f\x80\xff~\r", Answer::given, "~", "~"},
      {"a cursor key types its scan code", "\x1b[Dx\r", Answer::given, "Kx", "Kx"},
      {"an F-key types its scan code", "\x1bOP\r", Answer::given, ";", ";"},
      {"Ctrl-C breaks off",
       "ab\x03"
       "cd\r",
       Answer::broken_off, "", "ab"},
      {"Esc breaks off", "ab\x1b", Answer::broken_off, "", "ab"},
      {"the input ends", "ab", Answer::input_ended, "", "ab"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    // Set before the dialogue is made, since make_key_decoder asks about the terminal once and
    // keeps the answer in line_input.
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char buffer[NAME_LIMIT + 1];
    Answer answer = edit_line(dialogue, buffer, NAME_LIMIT);
    EXPECT_EQ(answer, c.answer);
    if (answer == Answer::given) {
      EXPECT_EQ(std::string(buffer), c.text);
    }
    // Enter and a break add no line break here; closing the prompt's line is left to the question
    // that called edit_line.
    EXPECT_EQ(fake.console, c.echo);
  }
}

// TYPE as the command line settles it; null: not given.
TypeArgument type_given(const char* argument) {
  // Null is kept apart from an empty argument: from a pipe the empty one is refused, while with
  // null the answer is read from the input.
  return argument == nullptr ? TypeArgument{} : type_argument(argument);
}

// The type is compared even when no answer was given, and such cases expect Combined. The shown
// text is what follows the menu.
struct MenuCase {
  const char* what;
  const char* preselection;  // null: no argument
  std::string keys;
  Answer answer;
  SummaryType type;
  std::string shown;
};

// With "dwQm" the first three keys are passed over, as D, W and Q choose only as arguments, and m
// decides. Right arrow comes as 0 and then scan code 77, which is 'M'. The Esc argument stands for
// the first key, so the y typed after it is never reached.
TEST(ChooseSummaryType, TakesTheArgumentThenKeys) {
  const MenuCase cases[] = {
      {"the argument's first letter", "year", "", Answer::given, SummaryType::ByYear, "Y\n"},
      {"in any case", "m", "", Answer::given, SummaryType::ByMonth, "M\n"},
      {"a day, a week or a quarter as the argument", "week", "", Answer::given, SummaryType::ByWeek,
       "W\n"},
      {"but not at the menu", nullptr, "dwQm", Answer::given, SummaryType::ByMonth, "M\n"},
      {"an invalid argument is used up", "x", "c", Answer::given, SummaryType::Combined, "C\n"},
      {"an empty argument leaves it to the keys", "", "y", Answer::given, SummaryType::ByYear,
       "Y\n"},
      {"Enter chooses Combined", nullptr, "\r", Answer::given, SummaryType::Combined, "C\n"},
      {"other keys are ignored", nullptr, "q 0y", Answer::given, SummaryType::ByYear, "Y\n"},
      {"Right arrow chooses M", nullptr, "\x1b[C", Answer::given, SummaryType::ByMonth, "M\n"},
      {"Ctrl-C breaks off, ending the line", nullptr,
       "\x03"
       "c",
       Answer::broken_off, SummaryType::Combined, "\n"},
      {"Esc breaks off", nullptr, "\x1b", Answer::broken_off, SummaryType::Combined, "\n"},
      {"an Esc argument breaks off like the key", "\x1b", "y", Answer::broken_off,
       SummaryType::Combined, "\n"},
      {"the input ends", nullptr, "", Answer::input_ended, SummaryType::Combined, ""},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    TypeChoice choice = choose_summary_type(dialogue, type_given(c.preselection));
    EXPECT_EQ(choice.answer, c.answer);
    EXPECT_EQ(choice.type, c.type);
    EXPECT_EQ(fake.console, MENU + c.shown);
  }
}

TEST(ChooseSummaryType, AValidArgumentReadsNoKey) {
  FakeHost fake;
  fake.terminal = true;
  Platform platform = fake.platform();
  Dialogue dialogue = make_dialogue(platform);
  EXPECT_EQ(choose_summary_type(dialogue, type_given("Y")).type, SummaryType::ByYear);
  // The host has no keys typed, so a stray read would also show as a count above 0.
  EXPECT_EQ(fake.input_reads, 0);
}

// From a pipe, an argument that chooses no type is not made good by the
// next line: the run is to end.
TEST(ChooseSummaryType, APipeRefusesAnArgumentThatChoosesNothing) {
  // Esc is refused here like any other bad argument, though at a terminal it breaks off. In " c"
  // the blank is not skipped to reach the c.
  for (const char* argument : {"", "x", "\x1b", " c"}) {
    SCOPED_TRACE(argument);
    FakeHost fake;
    // A line that would itself choose Combined, so taking it in place of the argument would show
    // as a given answer.
    fake.type("c\n");
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    EXPECT_EQ(choose_summary_type(dialogue, type_given(argument)).answer, Answer::refused);
    EXPECT_EQ(fake.console, MENU + "\n");
    EXPECT_EQ(fake.errors,
              "callsum: summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)\n");
    EXPECT_EQ(fake.input_reads, 0);
  }
}

TEST(ChooseSummaryType, APipedAnswerTakesItsWholeLine) {
  // In the first input m chooses and "onth" must go with its line end. In the second the line end
  // is itself the answer, so dropping a further line would lose "out". In the third an LF left
  // behind after the CR would read as Enter and give an empty name.
  for (const char* answers : {"month\nout\n", "\nout\n", "month\r\nout\r\n"}) {
    SCOPED_TRACE(answers);
    FakeHost fake;
    fake.type(answers);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char name[NAME_LIMIT + 1];
    // ASSERT rather than EXPECT: name is filled only by edit_line, so the comparison below must
    // not run if a step before it failed.
    ASSERT_EQ(choose_summary_type(dialogue, type_given(nullptr)).answer, Answer::given);
    ASSERT_EQ(edit_line(dialogue, name, NAME_LIMIT), Answer::given);
    EXPECT_STREQ(name, "out");
  }
}

struct PipedMenuCase {
  std::string answers;
  std::size_t read;  // the bytes of the answers taken
};

// From a pipe, a line that begins with no letter of the menu is no answer
// to it: the run is to end, and the next line, which would have been
// taken for the answer, is left unread.
TEST(ChooseSummaryType, APipeRefusesAnAnswerThatChoosesNothing) {
  // Refusal comes at the first key code, so one byte is normally taken, even of a two-byte
  // character. ESC [ C takes three, as the decoder must reach the final byte to know the key; its
  // code 0 is then refused before the scan code for 'M' is judged.
  const PipedMenuCase cases[] = {
      {"x\nY\nout.txt\n", 1}, {"q", 1},          {"D\n", 1},
      {"week\n", 1},          {" c\n", 1},       {"0m\n", 1},
      {"\x1b[Cm\n", 3},       {"\xc3\x89\n", 1},
  };
  for (const PipedMenuCase& c : cases) {
    SCOPED_TRACE(c.answers);
    FakeHost fake;
    fake.type(c.answers);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    EXPECT_EQ(choose_summary_type(dialogue, type_given(nullptr)).answer, Answer::refused);
    EXPECT_EQ(fake.console, MENU + "\n");
    EXPECT_EQ(fake.errors,
              "callsum: a menu answer must begin with C, Y or M (an empty line is C); D, W and Q "
              "are given as TYPE\n");
    EXPECT_EQ(fake.input_position, c.read);
  }
}

// When named is false the question must end as broken_off, and the name is not compared.
struct OutputCase {
  const char* what;
  const char* argument;  // null: no argument
  std::string keys;
  bool named;
  std::string name;
  std::string console;
};

TEST(ChooseOutputName, TakesTheArgumentTheKeysOrTheDefault) {
  // One character over NAME_LIMIT, the shortest name that is too long.
  const std::string long_name(80, 'r');
  const OutputCase cases[] = {
      {"the argument", "out.txt", "", true, "out.txt", OUTPUT_PROMPT + "out.txt\n"},
      {"typed", nullptr, "report\r", true, "report", OUTPUT_PROMPT + "report\n"},
      {"an empty argument leaves it to the keys", "", "report\r", true, "report",
       OUTPUT_PROMPT + "report\n"},
      {"the default", nullptr, "\r", true, "LOG.ALL", OUTPUT_PROMPT + "LOG.ALL\n"},
      {"blanks are a name", nullptr, " \r", true, " ", OUTPUT_PROMPT + " \n"},
      {"an argument too long is asked again", long_name.c_str(), "short\r", true, "short",
       OUTPUT_PROMPT + long_name + " --- name too long\n\n" + OUTPUT_PROMPT + "short\n"},
      {"a break at the prompt ends its line", nullptr, "ab\x03", false, "", OUTPUT_PROMPT + "ab\n"},
      {"Esc at the prompt", nullptr, "\x1b", false, "", OUTPUT_PROMPT + "\n"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char name[NAME_LIMIT + 1];
    EXPECT_EQ(choose_output_name(dialogue, name, c.argument),
              c.named ? Answer::given : Answer::broken_off);
    if (c.named) {
      EXPECT_EQ(std::string(name), c.name);
    }
    EXPECT_EQ(fake.console, c.console);
    // A case without keys must be settled by its argument alone.
    if (c.keys.empty()) {
      EXPECT_EQ(fake.input_reads, 0);
    }
  }
}

struct RefusedOutputCase {
  const char* what;
  std::string argument;
  std::string console;
  std::string error;
};

// The same arguments lead to a typed answer at a terminal. Here the prompt appears once, and its
// line is closed before the error is told.
TEST(ChooseOutputName, APipeRefusesAnArgumentThatWouldBeAskedAgain) {
  const std::string long_name(80, 'r');
  const RefusedOutputCase cases[] = {
      {"empty", "", OUTPUT_PROMPT + "\n", "callsum: report name must not be empty\n"},
      {"too long", long_name, OUTPUT_PROMPT + long_name + " --- name too long\n\n",
       "callsum: report name is longer than 79 characters\n"},
  };
  for (const RefusedOutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    // A usable name waits in the pipe; the read count of 0 below shows that it was not taken
    // instead.
    fake.type("next.txt\n");
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char name[NAME_LIMIT + 1];
    EXPECT_EQ(choose_output_name(dialogue, name, c.argument.c_str()), Answer::refused);
    EXPECT_EQ(fake.console, c.console);
    EXPECT_EQ(fake.errors, c.error);
    EXPECT_EQ(fake.input_reads, 0);
  }
}

// The asked text is also the wording expected in the error. Since ask is a plain function pointer,
// its lambdas can capture nothing.
struct EndedCase {
  const char* asked;
  Answer (*ask)(Dialogue&);
  std::string keys;     // what comes before the input ends
  std::string console;  // the prompt with what was typed, before any line break
  std::string piped;    // the keys from a pipe, which refuses a menu key that chooses nothing
};

// Where the input ends before an answer, a pipe has no one at the keys to
// see it: the prompt's line is closed and standard error tells what was
// being asked. A terminal shows nothing more.
TEST(Dialogue, TellsWhatWasAskedWhenPipedInputEnds) {
  // Static so that the lambdas below can use it without a capture.
  static char name[NAME_LIMIT + 1];
  const EndedCase cases[] = {
      {"log name",
       [](Dialogue& dialogue) { return choose_log_file(dialogue, nullptr, name).answer; }, "cal",
       LOG_PROMPT + "cal", "cal"},
      {"summary type",
       [](Dialogue& dialogue) { return choose_summary_type(dialogue, type_given(nullptr)).answer; },
       "xq", MENU, ""},
      {"report name",
       [](Dialogue& dialogue) { return choose_output_name(dialogue, name, nullptr); }, "",
       OUTPUT_PROMPT, ""},
  };
  for (const EndedCase& c : cases) {
    for (bool terminal : {false, true}) {
      SCOPED_TRACE(std::string(c.asked) + (terminal ? " at a terminal" : " from a pipe"));
      FakeHost fake;
      fake.terminal = terminal;
      // The menu needs different input for each: at a terminal x and q are ignored without echo
      // until the input ends, but from a pipe x would be refused, so nothing is sent.
      fake.type(terminal ? c.keys : c.piped);
      Platform platform = fake.platform();
      Dialogue dialogue = make_dialogue(platform);
      EXPECT_EQ(c.ask(dialogue), Answer::input_ended);
      EXPECT_EQ(fake.console, terminal ? c.console : c.console + "\n");
      EXPECT_EQ(fake.errors, terminal ? ""
                                      : "callsum: standard input ended before the " +
                                            std::string(c.asked) + " was given\n");
    }
  }
}

}  // namespace
}  // namespace callsum
