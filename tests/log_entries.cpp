#include "log_entries.h"

#include <cstdint>

#include "calllog/call_log.h"
#include "fake_platform.h"

namespace callsum {

bool load_entries(const std::string& log, std::size_t read_chunk, std::vector<std::string>& entries) {
  FakeHost fake;
  fake.files["log"] = log;
  fake.read_chunk = read_chunk;
  Platform platform = fake.platform();
  CallLog loaded{};
  entries.clear();
  if (load_call_log(platform, platform.open_for_reading(platform.state, "log").file, loaded) !=
      LoadResult::loaded) {
    return false;
  }
  for (int i = 0; i < loaded.count; ++i) {
    const char* at = loaded.table->slots[i].at;
    std::size_t length = 1 + static_cast<std::size_t>(text_length(at + 1));
    if (at[length] == '\n') ++length;
    entries.emplace_back(at, length);
  }
  release_call_log(platform, loaded);
  return true;
}

std::vector<std::string> entries_of_every_piece(const std::string& log) {
  FakeHost fake;
  fake.files["log"] = log;
  Platform platform = fake.platform();
  PlatformFile* file = platform.open_for_reading(platform.state, "log").file;
  char buffer[64];
  PieceReader reader = make_piece_reader(platform, file, buffer, sizeof buffer);
  std::vector<std::string> entries;
  char piece[PIECE_BUFFER_SIZE];
  while (read_piece(reader, piece + 1) == PieceResult::piece) {
    const Judgement judgement = recognise_entry(piece);
    if (judgement.accepted) entries.emplace_back(piece, static_cast<std::size_t>(judgement.length) + 1);
  }
  platform.close_file(platform.state, file);
  return entries;
}

}  // namespace callsum
