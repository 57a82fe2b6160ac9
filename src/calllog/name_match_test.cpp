/*
 * Checks which entries the texts of a name match select. Each table row is built into a whole log
 * line and judged by recognise_entry, so matches_name gets a real date index and has the date
 * behind the name part, as in a log. A last test fills a match to its limit.
 */
#include "calllog/name_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "test_texts.h"

namespace callsum {
namespace {

struct MatchCase {
  const char* what;
  std::string name;  // the name part, padded to 46 characters where shorter
  std::vector<std::string> texts;
  bool matches;
};

// 64 characters, past the 46 that shorter names are padded to, so the name part grows with it.
const std::string LONG_NAME = "THE LONGEST NAME OF ANY BOARD IN THE WHOLE LOG, 5 555-0101 EXT 9";

// A name part of 46 is folded in six words of eight, 48 bytes, which takes in two bytes of what
// follows; the cases with the blank and the date show that these never match. '[' and '{' differ
// by 0x20 just as 'A' and 'a' do, so folding by that bit alone would fail the neighbour cases.
TEST(MatchesName, FindsAnyTextInTheNamePartWithAToZFolded) {
  const MatchCase cases[] = {
      {"the same case", "Harbor Lights BBS  555-0142", {"Harbor"}, true},
      {"upper case", "Harbor Lights BBS  555-0142", {"HARBOR LIGHTS"}, true},
      {"mixed case", "harbor lights bbs  555-0142", {"hArBoR LiGhTs"}, true},
      {"in the number", "Harbor Lights BBS  555-0142", {"55-01"}, true},
      {"the blanks that pad the name", "Harbor Lights BBS  555-0142", {"0142   "}, true},
      {"the whole name part",
       "Harbor Lights BBS  555-0142",
       {padded("harbor lights bbs  555-0142", 46)},
       true},
      {"not the blank before the date",
       "Harbor Lights BBS  555-0142",
       {padded("Harbor Lights BBS  555-0142", 47)},
       false},
      {"not the date", "Harbor Lights BBS  555-0142", {" 03/04"}, false},
      {"no such text", "Harbor Lights BBS  555-0142", {"Harbour"}, false},
      {"a first letter found first where the rest differs", "Hab Harbor", {"HARB"}, true},
      {"across the 50th character", LONG_NAME, {"log, 5 555"}, true},
      {"at the end of a long name part", LONG_NAME, {"ext 9"}, true},
      {"a long name part in full", LONG_NAME, {LONG_NAME}, true},
      {"longer than the name part", LONG_NAME, {LONG_NAME + " "}, false},
      {"either of two", "Crystal Cave  555-0166", {"heron", "CAVE"}, true},
      {"neither of two", "Crystal Cave  555-0166", {"heron", "caves"}, false},
      // Only a to z have another case: bytes past 127 and the characters
      // beside the letters are compared as they stand.
      {"code page bytes as they stand", "Caf\x82 M\x81ller  555-0190", {"CAF\x82 m\x81LLER"}, true},
      {"no other case of a code page letter", "Caf\x82 M\x81ller  555-0190", {"CAF\x90"}, false},
      {"a to z plus 128 are no letters", "\xe1\xe2\xfa  555-0190", {"\xc1\xc2\xda"}, false},
      {"the same bytes past 127", "\xe1\xe2\xfa  555-0190", {"\xe1\xe2\xfa"}, true},
      {"the neighbours of the letters", "x[y`z@  555-0190", {"X{Y@Z`"}, false},
      {"the neighbours as they stand", "x[y`z@  555-0190", {"X[Y`Z@"}, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = call_line(c.name, "03/04/88", "10:00:00", "10:01:00") + "\n";
    const Judgement judgement = recognise_entry(text.c_str());
    ASSERT_TRUE(judgement.accepted);
    // The rows padded to 46 and 47 characters only test the end of the name part if it really has
    // this length.
    ASSERT_EQ(name_length(judgement.date_index),
              static_cast<int>(std::max<std::size_t>(c.name.size(), 46)));
    NameMatch match{};
    // The match keeps the pointer, not a copy, so t must be a reference to the string in the
    // table; a copy would be gone before matches_name runs.
    for (const std::string& t : c.texts) ASSERT_TRUE(add_match_text(match, t.c_str()));
    EXPECT_EQ(matches_name(match, CallEntry{text.c_str(), judgement.date_index}), c.matches);
  }
}

TEST(AddMatchText, HoldsAtMostItsTexts) {
  NameMatch match{};
  // Equal texts are not merged: each takes a place of its own.
  for (int i = 0; i < MOST_MATCH_TEXTS; ++i) EXPECT_TRUE(add_match_text(match, "x"));
  EXPECT_FALSE(add_match_text(match, "y"));
  // The refused text must leave the count alone, or matches_name would read past the array.
  EXPECT_EQ(match.count, MOST_MATCH_TEXTS);
}

}  // namespace
}  // namespace callsum
