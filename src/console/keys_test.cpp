/*
 * Feeds scripted bytes from a fake host through the key decoder and compares the codes that come
 * out with tables of expected ones. A script is a list of ints, so it can hold pauses and zero
 * bytes beside ordinary characters. Most checks drain a decoder to KEY_END through next_key; the
 * drop tests read one key, drop the rest of its line, and then drain what is left. Each table case
 * has its own FakeHost, so no queued code or pushed-back byte reaches the next case.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"

namespace callsum {
namespace {

// The cast through unsigned char keeps a byte above 127 from becoming a negative int, which could
// be confused with markers such as KEY_END.
std::vector<int> bytes(const std::string& text) {
  std::vector<int> script;
  for (char c : text) script.push_back(static_cast<unsigned char>(c));
  return script;
}

// Adds what a string cannot hold, such as SCRIPT_PAUSE, after the bytes of one.
std::vector<int> then(std::vector<int> script, const std::vector<int>& more) {
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

// KEY_END stops the loop and is not part of the result. The decoder keeps a pointer to its
// platform, so the local copy has to live as long as the decoder.
std::vector<int> all_keys(FakeHost& fake) {
  Platform platform = fake.platform();
  KeyDecoder keys = make_key_decoder(platform);
  std::vector<int> codes;
  for (int key = next_key(keys); key != KEY_END; key = next_key(keys)) codes.push_back(key);
  return codes;
}

struct KeyCase {
  const char* what;
  std::vector<int> script;
  std::vector<int> keys;
};

// A key without a character gives two codes, so ESC [ A is expected as 0, 72. In the unknown
// sequences, ESC O x is swallowed with its final x, and only the y after it comes through.
TEST(NextKey, TurnsTerminalSequencesIntoScanCodes) {
  const KeyCase cases[] = {
      {"plain characters", bytes("aZ~"), {'a', 'Z', '~'}},
      {"a byte 0 stays a code of its own", {0, 'K'}, {0, 'K'}},
      {"cursor keys", bytes("\x1b[A\x1b[B\x1b[C\x1b[D"), {0, 72, 0, 80, 0, 77, 0, 75}},
      {"cursor keys, application form",
       bytes("\x1bOA\x1bOB\x1bOC\x1bOD"),
       {0, 72, 0, 80, 0, 77, 0, 75}},
      {"Home and End",
       bytes("\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"),
       {0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79, 0, 71, 0, 79}},
      {"editing keys", bytes("\x1b[2~\x1b[3~\x1b[5~\x1b[6~"), {0, 82, 0, 83, 0, 73, 0, 81}},
      {"F1 to F4",
       bytes("\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[11~\x1b[14~"),
       {0, 59, 0, 60, 0, 61, 0, 62, 0, 59, 0, 62}},
      {"F5 to F12",
       bytes("\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"),
       {0, 63, 0, 64, 0, 68, 0, 133, 0, 134}},
      {"Linux console function keys", bytes("\x1b[[A\x1b[[E"), {0, 59, 0, 63}},
      {"a modified key is swallowed whole", bytes("\x1b[1;5Cx"), {'x'}},
      {"unknown sequences are swallowed whole", bytes("\x1b[Z\x1b[200~\x1b[?1;2c\x1bOxy"), {'y'}},
      {"an overlong sequence is swallowed", bytes("\x1b[" + std::string(40, '1') + "~x"), {'x'}},
      {"a control byte cuts a sequence short", bytes("\x1b[1\rx"), {13, 'x'}},
      {"a lone Esc", then(bytes("\x1b"), {SCRIPT_PAUSE, 'x'}), {27, 'x'}},
      {"an Esc at the end of input", bytes("\x1b"), {27}},
      {"Esc and another key", bytes("\x1bx"), {27, 'x'}},
      {"a sequence cut off by a pause", then(bytes("\x1b["), {SCRIPT_PAUSE, 'x'}), {'x'}},
      {"waits without limit between keys", then(bytes("a"), {SCRIPT_PAUSE, 'b'}), {'a', 'b'}},
      {"CR and LF are Enter", bytes("\r\n"), {13, 13}},
      {"the erase key is Backspace, and so is 8", bytes("\x7f\x08"), {8, 8}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = true;
    fake.input = c.script;
    EXPECT_EQ(all_keys(fake), c.keys);
  }
}

// The fake host is no terminal unless told so, which makes this line input. In CR CR LF the second
// CR is an Enter of its own and only the LF is absorbed, hence two 13s.
TEST(NextKey, ReadsLinesFromAPipe) {
  const KeyCase cases[] = {
      {"CR LF is one Enter", bytes("a\r\nb\nc\r"), {'a', 13, 'b', 13, 'c', 13}},
      {"a CR alone is Enter too", bytes("\rx"), {13, 'x'}},
      {"two CRs are two Enters", bytes("\r\r\n"), {13, 13}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.input = c.script;
    EXPECT_EQ(all_keys(fake), c.keys);
  }
}

TEST(NextKey, TheTerminalsOwnEraseKeyIsBackspace) {
  FakeHost fake;
  fake.terminal = true;
  // 21 is the byte 0x15 typed first below. Once it is the erase key, 127 passes as a plain code,
  // while 8 remains Backspace.
  fake.erase = 21;
  fake.type("\x15\x08\x7f");
  EXPECT_EQ(all_keys(fake), (std::vector<int>{8, 8, 127}));
}

TEST(NextKey, EntersKeyModeAtTheFirstRead) {
  FakeHost fake;
  fake.terminal = true;
  fake.type("ab");
  Platform platform = fake.platform();
  KeyDecoder keys = make_key_decoder(platform);
  // Making the decoder must not touch the terminal; the first next_key does, and the second must
  // not ask again.
  EXPECT_EQ(fake.keys_begun, 0);
  next_key(keys);
  next_key(keys);
  EXPECT_EQ(fake.keys_begun, 1);
  EXPECT_TRUE(fake.keys_raw);
}

struct DropCase {
  const char* what;
  bool terminal;
  std::string script;
  // The codes still to be read after the drop, up to the end of input.
  std::vector<int> after;
};

TEST(DropRestOfLine, DropsThePipedAnswerUpToItsLineEnd) {
  const DropCase cases[] = {
      {"LF line end", false, "month\nout\n", {'o', 'u', 't', 13}},
      {"CR LF line end", false, "month\r\nout\r\n", {'o', 'u', 't', 13}},
      {"CR line end", false, "month\rout\r", {'o', 'u', 't', 13}},
      {"a sequence in the rest", false, "m\x1b[C\nx\n", {'x', 13}},
      {"end of input is left for the next read", false, "month", {}},
      {"nothing dropped at a terminal", true, "month\r", {'o', 'n', 't', 'h', 13}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    fake.terminal = c.terminal;
    fake.type(c.script);
    Platform platform = fake.platform();
    KeyDecoder keys = make_key_decoder(platform);
    // One key is taken first, as the menu does, so the drop starts in the middle of a line.
    EXPECT_EQ(next_key(keys), 'm');
    drop_rest_of_line(keys);
    std::vector<int> rest;
    for (int key = next_key(keys); key != KEY_END; key = next_key(keys)) rest.push_back(key);
    EXPECT_EQ(rest, c.after);
  }
}

}  // namespace
}  // namespace callsum
