// The DOS code page's table and the UTF-8 it is written in: every byte
// a log's name can hold comes back through the table, malformed UTF-8 is
// told from well-formed, and the text report and CSV in UTF-8 are their
// bytes' characters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "report/cp437.h"
#include "report_fixture.h"
#include "summary_fixture.h"
#include "test_texts.h"

namespace callsum {
namespace {

std::string utf8_of(char32_t character) {
  char bytes[UTF8_ROOM];
  return std::string(bytes, put_utf8(bytes, character));
}

// The byte whose character `character` is, through the table; -1 for none.
int byte_of(char32_t character) {
  for (int byte = 0; byte < 256; ++byte) {
    if (cp437_character(static_cast<unsigned char>(byte)) == character) return byte;
  }
  return -1;
}

TEST(Cp437, EveryByteANameCanHoldComesBackThroughTheTable) {
  std::set<char32_t> characters;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r' || byte == 0x1A) continue;
    SCOPED_TRACE(byte);
    const char32_t character = cp437_character(static_cast<unsigned char>(byte));
    EXPECT_TRUE(characters.insert(character).second) << "no two bytes share a character";
    const std::string utf8 = utf8_of(character);
    ASSERT_TRUE(is_utf8(utf8.data(), utf8.size()));
    Utf8Character read = utf8_character(utf8.data());
    EXPECT_EQ(read.size, utf8.size());
    EXPECT_EQ(byte_of(read.character), byte);
    // The upper half holds no control character: C1 codes are not text.
    if (byte >= 0x80) {
      EXPECT_FALSE(character >= 0x80 && character <= 0x9F);
    }
  }
}

TEST(Cp437, KeepsAsciiAndControlsAndReadsTheUpperHalfAsTheCodePage) {
  for (int byte = 0; byte < 128; ++byte) {
    EXPECT_EQ(cp437_character(static_cast<unsigned char>(byte)), static_cast<char32_t>(byte));
  }
  // The ends of the table and each of its blocks: letters, signs, box
  // drawing, Greek and mathematics.
  const std::pair<unsigned char, char32_t> cases[] = {
      {0x80, U'Ç'}, {0x9B, U'¢'}, {0x9E, U'₧'}, {0x9F, U'ƒ'},      {0xA9, U'⌐'},
      {0xB0, U'░'}, {0xC5, U'┼'}, {0xDB, U'█'}, {0xE1, U'ß'},      {0xE6, U'µ'},
      {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (auto [byte, character] : cases) EXPECT_EQ(cp437_character(byte), character) << int{byte};
}

std::string cp437_text_of(const std::string& bytes) {
  std::string utf8(CP437_UTF8_ROOM * bytes.size(), '\0');
  utf8.resize(static_cast<std::size_t>(put_cp437_text(utf8.data(), bytes.data(), bytes.size()) -
                                       utf8.data()));
  return utf8;
}

// Texts are put eight ASCII bytes at a time: an upper byte anywhere in a
// text of any length, and every byte in turn, give each byte's character.
TEST(Cp437, PutsATextAsTheCharactersOfItsBytes) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  EXPECT_EQ(cp437_text_of(every_byte), cp437_characters(every_byte));
  for (std::size_t size = 0; size <= 20; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_EQ(cp437_text_of(ascii), ascii);
    for (std::size_t at = 0; at < size; ++at) {
      for (char upper : {'\x80', '\xE9', '\xFF'}) {
        std::string text = ascii;
        text[at] = upper;
        ASSERT_EQ(cp437_text_of(text), cp437_characters(text)) << size << " " << at;
      }
    }
  }
}

TEST(Utf8, PutsAndReadsTheEndsOfEachLength) {
  const std::pair<char32_t, std::string> cases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [character, bytes] : cases) {
    SCOPED_TRACE(static_cast<unsigned>(character));
    EXPECT_EQ(utf8_of(character), bytes);
    EXPECT_EQ(utf8_character(bytes.data()).character, character);
    EXPECT_TRUE(is_utf8(bytes.data(), bytes.size()));
  }
}

TEST(Utf8, TellsMalformedBytes) {
  const std::pair<const char*, std::string> cases[] = {
      {"a continuation byte alone", "a\x80"},
      {"a lead byte cut short", "\xC3"},
      {"a sequence cut short", "\xE2\x82"},
      {"a lead byte followed by no continuation", "\xC3("},
      {"an overlong form of two bytes", "\xC0\xAF"},
      {"an overlong form of three bytes", "\xE0\x80\xAF"},
      {"an overlong form of four bytes", "\xF0\x80\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead byte of five", "\xF8\x88\x80\x80\x80"},
      {"the byte 0xFF", "caf\xFF"},
      {"CP437 text", "\x82t\x82"},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(is_utf8(bytes.data(), bytes.size())) << what;
  }
  const std::string good = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9E \x01";
  EXPECT_TRUE(is_utf8(good.data(), good.size()));
  EXPECT_TRUE(is_utf8("", 0));
}

// --- The text report and CSV in UTF-8

// A summary whose names, years, months and dates hold every byte from
// 128 to 255, beside control characters, quotes and commas, and a name
// whose upper bytes stand past the name column or that ends before it.
SummaryFixture every_upper_byte(SummaryType type) {
  SummaryFixture fixture;
  fixture.type = type;
  fixture.first_date = "\x80\xFF/11/8\xE9";
  fixture.last_date = "02/29/\x9A\x9B";
  const char* const dates[] = {"1\x82/11/8\xE9", "\x83\x84/12/9\xEA", "13/01/\xB0\xB1", "05/05/87"};
  for (int part = 0; part < 4; ++part) {
    std::string name;
    for (int byte = 128 + 32 * part; byte < 160 + 32 * part; ++byte)
      name += static_cast<char>(byte);
    fixture.section();
    fixture.run(name, dates[part], 1, 60, 0);
    fixture.run(name.substr(0, 5) + " 555-0101", dates[part], 2, 90, 1);
    fixture.run(name.substr(0, 20), dates[part], 1, 0, 1, 43);
  }
  fixture.run(padded("\x01\x7F \"Caf\x82\", M\x81ller", 44) + "\x82\x83\x84\x85", dates[3], 3, 5,
              0);
  return fixture;
}

const SummaryType ALL_TYPES[] = {SummaryType::Combined, SummaryType::ByYear, SummaryType::ByMonth};

// In UTF-8 every byte of the log's text is its character, one for one,
// so the text report's columns keep their width in characters; every
// other byte stays as it was.
TEST(Utf8Report, TheTextReportAndCsvAreTheCharactersOfTheirBytes) {
  for (SummaryType type : ALL_TYPES) {
    for (ReportFormat format : {ReportFormat::text, ReportFormat::csv}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " " +
                   std::to_string(static_cast<int>(format)));
      const SummaryFixture fixture = every_upper_byte(type);
      const std::string bytes = fixture.written(format);
      const std::string utf8 = fixture.written(format, LogText::utf8);
      ASSERT_NE(utf8, bytes) << "the log's text is in the report";
      EXPECT_EQ(utf8, cp437_characters(bytes));
      EXPECT_TRUE(is_utf8(utf8.data(), utf8.size()));
    }
  }
}

TEST(Utf8Report, JsonAndHtmlAreUtf8Always) {
  for (SummaryType type : ALL_TYPES) {
    for (ReportFormat format : {ReportFormat::json, ReportFormat::html}) {
      const SummaryFixture fixture = every_upper_byte(type);
      EXPECT_EQ(fixture.written(format, LogText::utf8), fixture.written(format));
    }
  }
}

}  // namespace
}  // namespace callsum
