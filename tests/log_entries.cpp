/*
 * Puts the log into a fake platform as the file "log" and collects its entries as strings of one
 * shape, either through next_entry or through read_piece and recognise_entry. Both loops stop at
 * the first result that is no entry or no piece; only load_entries then tells the end from a
 * failure.
 */
#include "log_entries.h"

#include "calllog/call_log.h"
#include "fake_platform.h"

namespace callsum {

bool load_entries(const std::string& log, std::size_t read_chunk,
                  std::vector<std::string>& entries) {
  FakeHost fake;
  fake.files["log"] = log;
  fake.read_chunk = read_chunk;
  Platform platform = fake.platform();
  LogReader reader;
  open_log_reader(reader, platform, platform.open_for_reading(platform.state, "log").file,
                  EntrySelection{{}, true});
  entries.clear();
  NextEntry next = next_entry(reader);
  for (; next.status == EntryStatus::entry; next = next_entry(reader)) {
    const char* text = next.entry.text;
    std::size_t length = static_cast<std::size_t>(text_length(text));
    if (text[length] == '\n') ++length;
    std::string entry(1, static_cast<char>(next.entry.date_index));
    entries.push_back(entry.append(text, length));
  }
  close_log_reader(reader);
  // After a failure, `entries` still holds what was read before it.
  return next.status == EntryStatus::end;
}

std::vector<std::string> entries_of_every_piece(const std::string& log) {
  FakeHost fake;
  fake.files["log"] = log;
  Platform platform = fake.platform();
  PlatformFile* file = platform.open_for_reading(platform.state, "log").file;
  // Shorter than a call line of some 80 characters, so such a piece spans more than one filling of
  // the buffer.
  char buffer[64];
  PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
  std::vector<std::string> entries;
  char piece[PIECE_BUFFER_SIZE];
  while (read_piece(reader, piece) == PieceResult::piece) {
    const Judgement judgement = recognise_entry(piece);
    if (judgement.accepted) {
      std::string entry(1, static_cast<char>(judgement.date_index));
      entries.push_back(entry.append(piece, static_cast<std::size_t>(judgement.length)));
    }
  }
  platform.close_file(platform.state, file);
  return entries;
}

}  // namespace callsum
