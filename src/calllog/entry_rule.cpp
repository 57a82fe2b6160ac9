#include "calllog/entry_rule.h"

#include <cstring>

namespace callsum {

namespace {

// The log's own column heading line holds this text.
const char HEADING_MARK[] = "ONLINE  OFFLINE  ELAPSED";

bool holds_heading_mark(const char* text) { return std::strstr(text, HEADING_MARK) != nullptr; }

}  // namespace

Judgement recognise_entry(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  const Judgement refused{length, false, 0};
  if (length < SHORTEST_ENTRY) return refused;
  if (holds_heading_mark(text)) return refused;
  const char* slash = std::strchr(text + DATE_SEARCH_START, '/');
  if (slash == nullptr) return refused;
  int s = static_cast<int>(slash - text);
  if (s + SECOND_SLASH_AT >= length || text[s + SECOND_SLASH_AT] != '/') return refused;
  if (s + TIME_COLON_AT >= length || text[s + TIME_COLON_AT] != ':') return refused;
  return Judgement{length, true, static_cast<std::int16_t>(s - DATE_BEFORE_SLASH)};
}

}  // namespace callsum
