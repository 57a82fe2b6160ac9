// A fresh folder for a test's files, removed with everything in it, and
// whole-file reading and writing.
#pragma once

#include <string>
#include <vector>

namespace callsum {

struct TempFolder {
  std::string path;  // empty when it could not be made
};

// Makes a new folder below the test's temporary directory.
TempFolder make_temp_folder(const char* stem);
void remove_temp_folder(TempFolder& folder);

std::string path_in(const TempFolder& folder, const std::string& name);

// The names of the folder's entries, in order.
std::vector<std::string> names_in(const TempFolder& folder);

bool write_whole_file(const std::string& path, const std::string& bytes);
// False when the file does not exist or cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes);
bool file_exists(const std::string& path);

// The bytes of a file of the source tree, by its path from the top.
std::string source_file(const std::string& relative_path);

}  // namespace callsum
