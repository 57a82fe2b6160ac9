// The call entries of a log held in memory, found two ways: by the loader,
// which passes over the lines that cannot be calls, and by judging every
// piece in full. Both give each entry as one byte, its date's index,
// followed by its text, a final line feed included.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace callsum {

// False when the log does not load.
bool load_entries(const std::string& log, std::size_t read_chunk,
                  std::vector<std::string>& entries);

std::vector<std::string> entries_of_every_piece(const std::string& log);

}  // namespace callsum
