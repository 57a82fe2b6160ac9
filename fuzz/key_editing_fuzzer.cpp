// Fuzzes the key decoder and the line editor on arbitrary key bytes.
// The first byte says how the keys arrive: bit 0 a terminal rather than
// a pipe, bits 1 and 2 the terminal's erase key, bit 3 that 0xFF stands
// for a wait in which nothing arrives. The other bytes are the keys, and
// answers are read from them as the dialogue reads them (a name, the
// menu, a name, ...) until they end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dialogue.h"
#include "dialogue_texts.h"
#include "fake_platform.h"

namespace callsum {
namespace {

const int ERASE_KEYS[] = {127, 8, 21, 'q'};
constexpr int PAUSE_BYTE = 0xFF;

// Once the input has ended, a call may look for a key this many times
// more before it gives up (an Esc may be followed by a sequence).
constexpr int READS_AFTER_END = 2;

void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// The fake's own read of a key, which the fuzzer's read checks first.
int (*fake_read_input)(void* state, int timeout_ms) = nullptr;

int read_input(void* state, int timeout_ms) {
  const FakeHost& fake = *static_cast<const FakeHost*>(state);
  require(!fake.terminal || fake.keys_raw, "a terminal is in key mode before a key is read");
  return fake_read_input(state, timeout_ms);
}

// The fake's keyboard and console, standard error shown on the console;
// the dialogue's key handling needs no files and no memory, so the
// platform has none.
Platform keys_platform(FakeHost& fake) {
  Platform platform = fake.keyboard_on(Platform{});
  platform.write_error = platform.write_console;
  fake_read_input = platform.read_input;
  platform.read_input = read_input;
  return platform;
}

// The reads that found the input ended after the first that did.
int reads_after_end(const FakeHost& fake) { return std::max(0, fake.input_ends - 1); }

// Plays the echo back as a screen line would show it; false when it
// shows anything but characters 32 to 126 and "\b \b" taking one back.
bool replay_echo(const std::string& echo, std::string& line) {
  line.clear();
  for (std::size_t i = 0; i < echo.size(); ++i) {
    if (echo.compare(i, 3, "\b \b") == 0) {
      if (line.empty()) return false;
      line.pop_back();
      i += 2;
    } else if (echo[i] >= 32 && echo[i] <= 126) {
      line += echo[i];
    } else {
      return false;
    }
    if (line.size() > NAME_LIMIT) return false;
  }
  return true;
}

void check_edit_line(Dialogue& dialogue, FakeHost& feed) {
  const std::size_t shown = feed.console.size();
  // Exactly the room the dialogue gives a name, so a write past it shows.
  char* name = new char[NAME_LIMIT + 1];
  bool entered = edit_line(dialogue, name, NAME_LIMIT) == Answer::given;
  std::string screen;
  require(replay_echo(feed.console.substr(shown), screen),
          "the echo shows printable characters and takes back only what it showed");
  if (entered) {
    std::size_t length = strnlen(name, NAME_LIMIT + 1);
    require(length <= NAME_LIMIT, "a name holds at most 79 characters");
    for (std::size_t i = 0; i < length; ++i) {
      require(name[i] >= 32 && name[i] <= 126, "a name holds only codes 32 to 126");
    }
    require(screen == std::string(name, length), "the screen shows the name as entered");
  }
  delete[] name;
}

void check_menu(Dialogue& dialogue, FakeHost& feed) {
  const std::size_t shown = feed.console.size();
  TypeChoice choice = choose_summary_type(dialogue, TypeArgument{});
  bool chosen = choice.answer == Answer::given;
  SummaryType type = choice.type;
  const std::string written = feed.console.substr(shown);
  require(written.compare(0, MENU.size(), MENU) == 0, "the menu is shown before a key is read");
  const std::string answer = written.substr(MENU.size());
  const char letters[] = {'C', 'Y', 'M'};
  if (chosen) {
    require(answer == std::string(1, letters[static_cast<int>(type)]) + "\n",
            "the choice is shown, and nothing else");
  } else if (choice.answer == Answer::input_ended && !feed.terminal) {
    // Standard error is the console here.
    require(answer == "\ncallsum: standard input ended before the summary type was given\n",
            "the end of piped input closes the menu's line and is told");
  } else if (choice.answer == Answer::refused) {
    require(!feed.terminal, "only a pipe refuses a menu answer");
    require(answer ==
                "\ncallsum: a menu answer must begin with C, Y or M (an empty line is C); D, W and "
                "Q are given as TYPE\n",
            "a piped answer that chooses nothing closes the menu's line and is told");
  } else if (choice.answer == Answer::broken_off) {
    require(answer == "\n", "a break ends the menu's line");
  } else {
    require(answer.empty(), "the end of input at a terminal shows nothing");
  }
}

void check_keys(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t mode = data[0];
  FakeHost feed;
  feed.terminal = (mode & 1) != 0;
  feed.erase = feed.terminal ? ERASE_KEYS[(mode >> 1) & 3] : 127;
  const bool pauses = (mode & 8) != 0;
  for (std::size_t i = 1; i < size; ++i) {
    feed.input.push_back(pauses && data[i] == PAUSE_BYTE ? SCRIPT_PAUSE : data[i]);
  }
  Platform platform = keys_platform(feed);
  Dialogue dialogue = make_dialogue(platform);
  for (std::size_t step = 0; feed.input_ends == 0; ++step) {
    // Every answer uses up at least one key, or meets the end.
    require(step <= feed.input.size(), "every answer reads a key");
    const int ended_reads = reads_after_end(feed);
    if (step % 3 == 1) {
      check_menu(dialogue, feed);
    } else {
      check_edit_line(dialogue, feed);
    }
    require(reads_after_end(feed) - ended_reads <= READS_AFTER_END,
            "after the end of input no call waits for more");
  }
  end_dialogue(dialogue);
}

}  // namespace
}  // namespace callsum

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  callsum::check_keys(data, size);
  return 0;
}
