/*
 * Judges whether a piece of text is a call entry and where its date begins. The overload for
 * terminated text measures it and has the heading's mark sought from the start. The other tests
 * length, heading and date in turn, and tries only the first '/' from DATE_SEARCH_START on.
 */
#include "calllog/entry_rule.h"

#include <cstring>
#include <string_view>

namespace callsum {

namespace {

// Whether the mark lies in the text from `heading` on.
bool holds_heading_mark(const char* text, int length, int heading) {
  if (heading >= length) return false;
  const std::string_view rest(text + heading, static_cast<std::size_t>(length - heading));
  return rest.find(HEADING_MARK) != std::string_view::npos;
}

}  // namespace

Judgement recognise_entry(const char* text) {
  return recognise_entry(text, static_cast<int>(std::strlen(text)), 0);
}

Judgement recognise_entry(const char* text, int length, int heading) {
  const Judgement refused{length, false, 0};
  if (length < SHORTEST_ENTRY) return refused;
  if (holds_heading_mark(text, length, heading)) return refused;
  // The length test above keeps this count at 54 - 46 = 8 or more. A '/' found at 48 needs a '/'
  // at 51 and a ':' at 57, and puts the date at 46.
  const auto* slash = static_cast<const char*>(std::memchr(
      text + DATE_SEARCH_START, '/', static_cast<std::size_t>(length - DATE_SEARCH_START)));
  if (slash == nullptr) return refused;
  int s = static_cast<int>(slash - text);
  if (s + SECOND_SLASH_AT >= length || text[s + SECOND_SLASH_AT] != '/') return refused;
  if (s + TIME_COLON_AT >= length || text[s + TIME_COLON_AT] != ':') return refused;
  return Judgement{length, true, static_cast<std::int16_t>(s - DATE_BEFORE_SLASH)};
}

}  // namespace callsum
