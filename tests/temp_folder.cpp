/*
 * Gives tests a scratch folder on disk and reads and writes whole files in binary mode. A
 * TempFolder is only a path with no destructor, so its maker must pass it to remove_temp_folder.
 * Failed making, writing or reading shows as an empty path or false; source_file also fails the
 * running test.
 */
#include "temp_folder.h"

#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace callsum {

namespace {

// A nonzero result ends the nftw walk, so the first entry that resists leaves the rest in place.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

}  // namespace

TempFolder make_temp_folder(const char* stem) {
  // mkdtemp overwrites the six X's in place, so the pattern must be writable.
  std::string pattern = ::testing::TempDir() + stem + "-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) return TempFolder{};
  return TempFolder{pattern};
}

void remove_temp_folder(TempFolder& folder) {
  // FTW_DEPTH empties a folder before removing it; FTW_PHYS removes links without following them.
  if (!folder.path.empty()) nftw(folder.path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  folder.path.clear();
}

std::string path_in(const TempFolder& folder, const std::string& name) {
  return folder.path + "/" + name;
}

std::vector<std::string> names_in(const TempFolder& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.path.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing comes first, so it happens even after a short write; it can also report a failed
  // flush.
  return std::fclose(file) == 0 && written;
}

bool read_whole_file(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  // fread gives 0 at the end and on error alike.
  bool complete = std::ferror(file) == 0;
  std::fclose(file);
  return complete;
}

bool file_exists(const std::string& path) {
  struct stat status {};
  // lstat counts a dangling link as existing.
  return lstat(path.c_str(), &status) == 0;
}

std::string source_file(const std::string& relative_path) {
  std::string bytes;
  EXPECT_TRUE(read_whole_file(std::string(CALLSUM_SOURCE_DIR) + "/" + relative_path, bytes))
      << relative_path;
  return bytes;
}

}  // namespace callsum
