/*
 * Checks the translation of console key events into DOS codes, first one event at a time and then
 * as a stream. The table tests build events with press and release, pass them through
 * dos_key_codes and compare the list that comes back. The stream tests give a ConsoleKeyReader a
 * scripted console in place of the host, whose clock moves only by the script's delays, so no test
 * really waits. That console also records the timeouts it was asked for, which shows when the
 * reader waited and for how long.
 */
#include "platform/windows_keys.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace callsum {
namespace {

// A key going down once. held names the keys held with it: s (Shift),
// c (Ctrl), a (Alt), and e marks a gray (enhanced) key.
ConsoleKey press(int scan_code, int character, const std::string& held = "") {
  ConsoleKey key{};
  key.pressed = true;
  key.repeat = 1;
  key.scan_code = scan_code;
  key.character = character;
  // The letters are looked up one by one, so their order is free: "ae" and "ea" give the same key.
  key.shift = held.find('s') != std::string::npos;
  key.ctrl = held.find('c') != std::string::npos;
  key.alt = held.find('a') != std::string::npos;
  key.enhanced = held.find('e') != std::string::npos;
  return key;
}

// Passes no held keys, so even the release of Alt (scan code 56) has alt false, as that key is no
// longer down.
ConsoleKey release(int scan_code, int character) {
  ConsoleKey key = press(scan_code, character);
  key.pressed = false;
  return key;
}

ConsoleKey struck(ConsoleKey key, int times) {
  key.repeat = times;
  return key;
}

std::vector<int> codes_of(const ConsoleKey& key) {
  unsigned char codes[MAX_KEY_CODES] = {};
  int count = dos_key_codes(key, codes);
  // Copies just the codes reported, so a count of 0 gives an empty list. The bytes are unsigned,
  // so 0x81 arrives as 129 and not as a negative number.
  return std::vector<int>(codes, codes + count);
}

struct CodeCase {
  const char* what;
  ConsoleKey key;
  std::vector<int> codes;
};

// A mismatch does not stop the loop; the trace names the case that failed.
void expect_codes(const std::vector<CodeCase>& cases) {
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codes_of(c.key), c.codes);
  }
}

// The gray mark makes no difference where a character is given: both Enter keys yield 13. Ctrl and
// Alt together keep the character, as AltGr needs, though Alt alone drops it. Esc yields 27 even
// when the event carries no character.
TEST(DosKeyCodes, CharactersComeAsThemselves) {
  const std::vector<CodeCase> cases = {
      {"a letter", press(30, 'a'), {'a'}},
      {"a shifted letter", press(30, 'A', "s"), {'A'}},
      {"Enter", press(28, 13), {13}},
      {"the keypad's Enter", press(28, 13, "e"), {13}},
      {"Ctrl-Enter", press(28, 10, "c"), {10}},
      {"Esc", press(1, 27), {27}},
      {"Esc without its character", press(1, 0), {27}},
      {"Backspace", press(14, 8), {8}},
      {"Ctrl-C is the code 3", press(46, 3, "c"), {3}},
      {"a keypad digit with Num Lock on", press(72, '8'), {'8'}},
      {"Shift with a keypad digit and Num Lock off", press(71, '7', "s"), {'7'}},
      {"the keypad's /", press(53, '/', "e"), {'/'}},
      {"AltGr types its character", press(16, '@', "ca"), {'@'}},
      {"a character of the upper half", press(26, 0x81), {0x81}},
  };
  expect_codes(cases);
}

// F11 and F12 do not give their scan codes: 87 and 88 become 133 and 134, an offset of 46.
TEST(DosKeyCodes, KeysWithoutCharacterGiveZeroAndTheirScanCode) {
  const std::vector<CodeCase> cases = {
      {"gray Up", press(72, 0, "e"), {0, 72}},
      {"keypad Up with Num Lock off", press(72, 0), {0, 72}},
      {"Shift with gray Home", press(71, 0, "se"), {0, 71}},
      {"Left", press(75, 0, "e"), {0, 75}},
      {"Right", press(77, 0, "e"), {0, 77}},
      {"Down", press(80, 0, "e"), {0, 80}},
      {"End", press(79, 0, "e"), {0, 79}},
      {"PgUp", press(73, 0, "e"), {0, 73}},
      {"PgDn", press(81, 0, "e"), {0, 81}},
      {"Ins", press(82, 0, "e"), {0, 82}},
      {"Del", press(83, 0, "e"), {0, 83}},
      {"F1", press(59, 0), {0, 59}},
      {"F10", press(68, 0), {0, 68}},
      {"F11", press(87, 0), {0, 133}},
      {"F12", press(88, 0), {0, 134}},
  };
  expect_codes(cases);
}

// The expected second codes are often the scan code plus an offset: Shift-F1 is 59 + 25 = 84,
// Ctrl-F10 68 + 35 = 103, Alt-F1 59 + 45 = 104, Alt-1 2 + 118 = 120 and Alt with gray Up 72 + 80 =
// 152. Alt with a letter keeps the plain scan code, and the Ctrl cursor codes follow no single
// offset.
TEST(DosKeyCodes, HeldKeysChooseTheirOwnCodes) {
  const std::vector<CodeCase> cases = {
      {"Shift-F1", press(59, 0, "s"), {0, 84}},
      {"Ctrl-F10", press(68, 0, "c"), {0, 103}},
      {"Alt-F1", press(59, 0, "a"), {0, 104}},
      {"Shift-F12", press(88, 0, "s"), {0, 136}},
      {"Alt-F11", press(87, 0, "a"), {0, 139}},
      {"Shift-Tab", press(15, 9, "s"), {0, 15}},
      {"Ctrl-Tab", press(15, 9, "c"), {0, 148}},
      {"Tab", press(15, 9), {9}},
      {"Alt-Esc", press(1, 27, "a"), {0, 1}},
      {"Alt-Q", press(16, 'q', "a"), {0, 16}},
      {"Alt-M", press(50, 'm', "a"), {0, 50}},
      {"Alt-]", press(27, ']', "a"), {0, 27}},
      {"Alt-1", press(2, '1', "a"), {0, 120}},
      {"Alt-=", press(13, '=', "a"), {0, 131}},
      {"Alt-/", press(53, '/', "a"), {0, 53}},
      {"Alt with the keypad's /", press(53, '/', "ae"), {0, 164}},
      {"Alt with the keypad's Enter", press(28, 13, "ae"), {0, 166}},
      {"Ctrl-2 is the character 0", press(3, 0, "c"), {0, 3}},
      {"Ctrl-Left", press(75, 0, "ce"), {0, 115}},
      {"Ctrl-Home", press(71, 0, "ce"), {0, 119}},
      {"Ctrl-PgUp", press(73, 0, "ce"), {0, 132}},
      {"Ctrl-Up", press(72, 0, "ce"), {0, 141}},
      {"Ctrl with keypad 5", press(76, 0, "c"), {0, 143}},
      {"Alt with gray Up", press(72, 0, "ae"), {0, 152}},
      {"Alt with gray Del", press(83, 0, "ae"), {0, 163}},
  };
  expect_codes(cases);
}

// A release gives a code in one case: Alt let go with a composed character. The digits struck
// while composing must give nothing, and what tells them from the gray cursor keys, which do have
// Alt codes, is the missing gray mark.
TEST(DosKeyCodes, ReleasesAndLoneModifiersGiveNothing) {
  const std::vector<CodeCase> cases = {
      {"a letter let go", release(30, 'a'), {}},
      {"Shift by itself", press(42, 0, "s"), {}},
      {"Alt by itself", press(56, 0, "a"), {}},
      {"keypad 5 with Num Lock off", press(76, 0), {}},
      {"no key at all", ConsoleKey{}, {}},
      {"Alt with a keypad digit composes", press(77, 0, "a"), {}},
      {"the composed character comes as Alt is let go", release(56, 0x82), {0x82}},
      {"Alt let go after nothing was composed", release(56, 0), {}},
  };
  expect_codes(cases);
}

// --- A scripted console

constexpr int NO_LIMIT = -1;

struct Step {
  int delay_ms;    // after the step before, or after the script began
  ConsoleKey key;  // then this event arrives
};

struct ScriptedConsole {
  std::vector<Step> steps;
  std::size_t next = 0;
  // Starting above 0 makes a clock reading differ from an elapsed time, so mixing up the two would
  // show in the recorded waits.
  std::uint64_t clock_ms = 5000;
  std::vector<int> waits;  // every timeout asked for
};

KeyWait next_scripted_event(void* state, int timeout_ms, ConsoleKey* key) {
  ScriptedConsole& console = *static_cast<ScriptedConsole*>(state);
  // Recorded before the end is checked, so a call that meets the end counts as well.
  console.waits.push_back(timeout_ms);
  if (console.next == console.steps.size()) return KeyWait::end;
  Step& step = console.steps[console.next];
  // A negative timeout has no limit and skips this branch. An event due exactly at the limit is
  // still delivered.
  if (timeout_ms >= 0 && step.delay_ms > timeout_ms) {
    console.clock_ms += static_cast<std::uint64_t>(timeout_ms);
    // The step keeps what is left of its delay, so time spent in one wait counts towards the next.
    step.delay_ms -= timeout_ms;
    return KeyWait::timeout;
  }
  console.clock_ms += static_cast<std::uint64_t>(step.delay_ms);
  *key = step.key;
  ++console.next;
  return KeyWait::key;
}

std::uint64_t scripted_clock(void* state) { return static_cast<ScriptedConsole*>(state)->clock_ms; }

// The source holds the console's address, so the console must outlive the reader.
ConsoleKeyReader reader_of(ScriptedConsole& console) {
  return make_console_key_reader({&console, next_scripted_event, scripted_clock});
}

// Every code until the script ends, each read without a time limit.
std::vector<int> all_codes(const std::vector<Step>& steps) {
  // Works on a copy of the steps, since timed-out waits shorten their delays.
  ScriptedConsole console;
  console.steps = steps;
  ConsoleKeyReader reader = reader_of(console);
  std::vector<int> codes;
  // Only INPUT_END stops the loop; a stray INPUT_TIMEOUT would land in the list and fail the
  // comparison.
  for (int code = read_console_key(reader, NO_LIMIT); code != INPUT_END;
       code = read_console_key(reader, NO_LIMIT)) {
    codes.push_back(code);
  }
  return codes;
}

struct ReadCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<int> codes;
};

// Both codes of a strike come before the next strike begins, hence 0, 72, 0, 72 for a cursor key
// repeated twice.
TEST(ReadConsoleKey, DeliversTheCodesOfEveryStrikeInOrder) {
  const ReadCase cases[] = {
      {"a character", {{0, press(30, 'a')}}, {'a'}},
      {"a cursor key in two codes", {{0, press(75, 0, "e")}, {0, press(31, 's')}}, {0, 75, 's'}},
      {"a held key strikes as often as it repeats",
       {{0, struck(press(30, 'a'), 3)}},
       {'a', 'a', 'a'}},
      {"a held cursor key repeats both codes", {{0, struck(press(72, 0, "e"), 2)}}, {0, 72, 0, 72}},
      {"releases and other events are passed over",
       {{0, press(30, 'a')}, {5, release(30, 'a')}, {5, ConsoleKey{}}, {5, press(48, 'b')}},
       {'a', 'b'}},
      {"Alt and keypad digits give one character",
       {{0, press(56, 0, "a")},
        {0, press(79, 0, "a")},
        {0, press(80, 0, "a")},
        {0, release(56, 0x0c)}},
       {0x0c}},
      {"nothing before the end", {}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(all_codes(c.steps), c.codes);
  }
}

TEST(ReadConsoleKey, TheEndStaysOnceMet) {
  ScriptedConsole console;
  console.steps = {{0, press(30, 'a')}};
  ConsoleKeyReader reader = reader_of(console);
  EXPECT_EQ(read_console_key(reader, NO_LIMIT), 'a');
  EXPECT_EQ(read_console_key(reader, NO_LIMIT), INPUT_END);
  // Even with a time limit the answer is INPUT_END, not INPUT_TIMEOUT.
  EXPECT_EQ(read_console_key(reader, 100), INPUT_END);
  EXPECT_EQ(console.waits.size(), 2u) << "the console is not asked again after its end";
}

TEST(ReadConsoleKey, AWaitEndsAtItsLimitEvenWhenEventsWithoutCodesArrive) {
  ScriptedConsole console;
  // Esc goes down; it is let go 60 ms later; a letter follows 60 ms after.
  console.steps = {{0, press(1, 27)}, {60, release(1, 27)}, {60, press(30, 'a')}};
  ConsoleKeyReader reader = reader_of(console);
  EXPECT_EQ(read_console_key(reader, NO_LIMIT), 27);
  EXPECT_EQ(read_console_key(reader, 100), INPUT_TIMEOUT);
  EXPECT_EQ(read_console_key(reader, NO_LIMIT), 'a');
  // The release uses up 60 of the 100 ms, so the reader asks again for 40. The letter is 60 ms
  // away, so that wait times out and leaves 20 for the last read. The parentheses keep the macro
  // from splitting the list at its commas.
  EXPECT_EQ(console.waits, (std::vector<int>{NO_LIMIT, 100, 40, NO_LIMIT}));
}

TEST(ReadConsoleKey, TheSecondCodeOfAStrikeNeedsNoWait) {
  ScriptedConsole console;
  console.steps = {{0, press(77, 0, "e")}};
  ConsoleKeyReader reader = reader_of(console);
  EXPECT_EQ(read_console_key(reader, NO_LIMIT), 0);
  // The script is used up by now, so asking the console again would bring INPUT_END instead of 77.
  EXPECT_EQ(read_console_key(reader, 0), 77);
  EXPECT_EQ(console.waits, std::vector<int>{NO_LIMIT});
}

}  // namespace
}  // namespace callsum
