#include "calllog/name_match.h"

#include <cstdint>
#include <cstring>

#include "calllog/entry_layout.h"
#include "calllog/text_words.h"

namespace callsum {

namespace {

int folded_at(const char* text, std::size_t i) {
  return folded(static_cast<unsigned char>(text[i]));
}

// Whether the folded name holds the text. Its first character is found
// with memchr, which reads many characters at a time.
bool holds(const char* name, std::size_t length, const MatchText& text) {
  if (text.length > length) return false;
  const int first = folded_at(text.text, 0);
  const char* const last = name + (length - text.length);  // where it may begin last
  for (const char* at = name; at <= last; ++at) {
    at = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return false;
    std::size_t i = 1;
    while (i < text.length && static_cast<unsigned char>(at[i]) == folded_at(text.text, i)) ++i;
    if (i == text.length) return true;
  }
  return false;
}

}  // namespace

bool add_match_text(NameMatch& match, const char* text) {
  if (match.count == MOST_MATCH_TEXTS) return false;
  match.texts[match.count++] = MatchText{text, std::strlen(text)};
  return true;
}

bool matches_name(const NameMatch& match, CallEntry entry) {
  const int length = name_length(entry.date_index);
  // The name part folded eight characters at a time: the last word may
  // reach into the blank and the date that follow it in every entry.
  char name[PIECE_BUFFER_SIZE + 8];
  for (int i = 0; i < length; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, entry.text + i, sizeof word);
    word = folded_word(word);
    std::memcpy(name + i, &word, sizeof word);
  }
  for (int t = 0; t < match.count; ++t) {
    if (holds(name, static_cast<std::size_t>(length), match.texts[t])) return true;
  }
  return false;
}

}  // namespace callsum
