#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_texts.h"
#include "fake_platform.h"

namespace callsum {
namespace {

struct EditCase {
  const char* what;
  std::string keys;
  bool entered;
  std::string text;
  std::string echo;
};

TEST(EditLine, EditsTheAnswerUntilEnter) {
  const std::string x79(79, 'x');
  const EditCase cases[] = {
      {"typed and entered", "calls.log\r", true, "calls.log", "calls.log"},
      {"an empty answer", "\r", true, "", ""},
      {"blanks are an answer", "  \r", true, "  ", "  "},
      {"Backspace, erase key and 8", "abc\x7f\x08" "d\r", true, "ad", "abc\b \b\b \bd"},
      {"Backspace on an empty line writes nothing", "\x08\x7f" "a\r", true, "a", "a"},
      {"the 80th key is ignored", x79 + "yz\r", true, x79, x79},
      {"Backspace makes room again", x79 + "y\x7fz\r", true, x79.substr(1) + "z",
       x79 + "\b \bz"},
      {"control and 8-bit codes never enter", "\x01\t\x1f\x80\xff~\r", true, "~", "~"},
      {"a cursor key types its scan code", "\x1b[Dx\r", true, "Kx", "Kx"},
      {"an F-key types its scan code", "\x1bOP\r", true, ";", ";"},
      {"Ctrl-C breaks off", "ab\x03" "cd\r", false, "", "ab"},
      {"Esc breaks off", "ab\x1b", false, "", "ab"},
      {"end of input breaks off", "ab", false, "", "ab"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char buffer[NAME_LIMIT + 1];
    bool entered = edit_line(dialogue, buffer, NAME_LIMIT);
    EXPECT_EQ(entered, c.entered);
    if (entered) {
      EXPECT_EQ(std::string(buffer), c.text);
    }
    EXPECT_EQ(fake.console, c.echo);
  }
}

struct MenuCase {
  const char* what;
  const char* preselection;
  std::string keys;
  bool chosen;
  SummaryType type;
  std::string shown;
};

TEST(ChooseSummaryType, TakesTheArgumentThenKeys) {
  const MenuCase cases[] = {
      {"the argument's first letter", "year", "", true, SummaryType::ByYear, "Y\n"},
      {"in any case", "m", "", true, SummaryType::ByMonth, "M\n"},
      {"an invalid argument is used up", "x", "c", true, SummaryType::Combined, "C\n"},
      {"Enter chooses Combined", "", "\r", true, SummaryType::Combined, "C\n"},
      {"other keys are ignored", "", "q 0y", true, SummaryType::ByYear, "Y\n"},
      {"Right arrow chooses M", "", "\x1b[C", true, SummaryType::ByMonth, "M\n"},
      {"Ctrl-C breaks off", "", "\x03" "c", false, SummaryType::Combined, ""},
      {"Esc breaks off", "", "\x1b", false, SummaryType::Combined, ""},
      {"an Esc argument breaks off like the key", "\x1b", "y", false, SummaryType::Combined, ""},
      {"end of input breaks off", "", "", false, SummaryType::Combined, ""},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    SummaryType type = SummaryType::Combined;
    EXPECT_EQ(choose_summary_type(dialogue, type, c.preselection), c.chosen);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(fake.console, MENU + c.shown);
  }
}

TEST(ChooseSummaryType, AValidArgumentReadsNoKey) {
  FakeHost fake;
  fake.terminal = true;
  Platform platform = fake.platform();
  Dialogue dialogue = make_dialogue(platform);
  SummaryType type = SummaryType::Combined;
  EXPECT_TRUE(choose_summary_type(dialogue, type, "Y"));
  EXPECT_EQ(fake.input_reads, 0);
}

TEST(ChooseSummaryType, APipedAnswerTakesItsWholeLine) {
  for (const char* answers : {"month\nout\n", "\nout\n", "month\r\nout\r\n"}) {
    SCOPED_TRACE(answers);
    FakeHost fake;
    fake.type(answers);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    SummaryType type = SummaryType::Combined;
    char name[NAME_LIMIT + 1];
    ASSERT_TRUE(choose_summary_type(dialogue, type, ""));
    ASSERT_TRUE(edit_line(dialogue, name, NAME_LIMIT));
    EXPECT_STREQ(name, "out");
  }
}

struct OutputCase {
  const char* what;
  std::string argument;
  std::string keys;
  bool named;
  std::string name;
  std::string console;
};

TEST(ChooseOutputName, TakesTheArgumentTheKeysOrTheDefault) {
  const std::string long_name(80, 'r');
  const OutputCase cases[] = {
      {"the argument", "out.txt", "", true, "out.txt", OUTPUT_PROMPT + "out.txt\n"},
      {"typed", "", "report\r", true, "report", OUTPUT_PROMPT + "report\n"},
      {"the default", "", "\r", true, "LOG.ALL", OUTPUT_PROMPT + "LOG.ALL\n"},
      {"blanks are a name", "", " \r", true, " ", OUTPUT_PROMPT + " \n"},
      {"an argument too long is asked again", long_name, "short\r", true, "short",
       OUTPUT_PROMPT + long_name + " --- name too long\n\n" + OUTPUT_PROMPT + "short\n"},
      {"a break at the prompt", "", "ab\x03", false, "", OUTPUT_PROMPT + "ab"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.type(c.keys);
    Platform platform = fake.platform();
    Dialogue dialogue = make_dialogue(platform);
    char name[NAME_LIMIT + 1];
    EXPECT_EQ(choose_output_name(dialogue, name, c.argument.c_str()), c.named);
    if (c.named) {
      EXPECT_EQ(std::string(name), c.name);
    }
    EXPECT_EQ(fake.console, c.console);
    if (c.keys.empty()) {
      EXPECT_EQ(fake.input_reads, 0);
    }
  }
}

}  // namespace
}  // namespace callsum
