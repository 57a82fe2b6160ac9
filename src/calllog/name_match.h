// Which names a run summarises, when texts are given for them: those
// whose name part holds one of the texts, the letters a to z folded as
// the report folds them and every other byte compared as it stands.
#pragma once

#include <cstddef>

#include "calllog/call_log.h"

namespace callsum {

constexpr int MOST_MATCH_TEXTS = 32;

struct MatchText {
  const char* text;  // not empty; it stays where it was given
  std::size_t length;
};

struct NameMatch {
  int count;
  MatchText texts[MOST_MATCH_TEXTS];
};

// Adds a text; false when the match holds MOST_MATCH_TEXTS already.
bool add_match_text(NameMatch& match, const char* text);

// Whether the name part of `entry` holds one of the texts.
bool matches_name(const NameMatch& match, CallEntry entry);

}  // namespace callsum
