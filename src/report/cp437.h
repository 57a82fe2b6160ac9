// The DOS console's code page, in which the log's text is written, and
// the UTF-8 that the machine-read and the browser's formats are in.
#pragma once

#include <cstddef>

namespace callsum {

// The Unicode character of a byte of code page 437: bytes 0 to 127 are
// ASCII, control characters included (the console's glyphs for them are
// not taken), and 128 to 255 the code page's letters, signs and box
// drawing.
char32_t cp437_character(unsigned char byte);

// The most bytes a character of code page 437 takes in UTF-8.
constexpr std::size_t CP437_UTF8_ROOM = 3;

// Puts the character of a byte of code page 437 as UTF-8 and gives the
// end; `at` must have room for CP437_UTF8_ROOM bytes.
char* put_cp437_character(char* at, unsigned char byte);

// Puts the bytes of code page 437 as UTF-8, each its character, and gives
// the end: bytes below 128 as they are, up to CP437_UTF8_ROOM for others.
char* put_cp437_text(char* at, const char* bytes, std::size_t size);

// The most bytes put_utf8 puts.
constexpr std::size_t UTF8_ROOM = 4;

// Puts `character`, a Unicode scalar value, as UTF-8 and gives the end.
char* put_utf8(char* at, char32_t character);

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut short.
bool is_utf8(const char* bytes, std::size_t size);

// The character that begins the well-formed UTF-8 at `bytes`, and how
// many bytes it takes.
struct Utf8Character {
  char32_t character;
  std::size_t size;
};

Utf8Character utf8_character(const char* bytes);

}  // namespace callsum
