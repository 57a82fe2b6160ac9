#include "report/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace callsum {

namespace {

// Bytes 128 to 255, eight to a line.
constexpr char16_t UPPER_HALF[128] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç',       // 0x80
    u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',       // 0x88
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù',       // 0x90
    u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',       // 0x98
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º',       // 0xA0
    u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',       // 0xA8
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖',       // 0xB0
    u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',       // 0xB8
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟',       // 0xC0
    u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',       // 0xC8
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫',       // 0xD0
    u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',       // 0xD8
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ',       // 0xE0
    u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',       // 0xE8
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈',       // 0xF0
    u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',  // 0xF8: the last is the no-break space
};

// The UTF-8 of each character of the upper half: two bytes, or three
// from U+0800 on (none lies past U+FFFF).
struct UpperForm {
  char bytes[CP437_UTF8_ROOM];
  std::size_t size;
};

constexpr char utf8_byte(char32_t bits) { return static_cast<char>(bits); }

constexpr std::array<UpperForm, 128> upper_forms() {
  std::array<UpperForm, 128> forms{};
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const char32_t c = UPPER_HALF[i];
    if (c < 0x800) {
      forms[i] = {{utf8_byte(0xC0 | (c >> 6)), utf8_byte(0x80 | (c & 0x3F)), 0}, 2};
    } else {
      forms[i] = {{utf8_byte(0xE0 | (c >> 12)), utf8_byte(0x80 | ((c >> 6) & 0x3F)),
                   utf8_byte(0x80 | (c & 0x3F))},
                  3};
    }
  }
  return forms;
}

constexpr std::array<UpperForm, 128> UPPER_FORMS = upper_forms();

// The bits a lead byte of a sequence of `size` bytes leaves to the
// character, and the least character such a sequence may hold.
constexpr unsigned char LEAD_BITS[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr char32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};

// The bytes of the sequence a lead byte begins; 0 for no lead byte.
std::size_t sequence_size(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

}  // namespace

char32_t cp437_character(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{UPPER_HALF[byte - 0x80]};
}

// An upper byte's form is copied whole, the unused third byte too.
char* put_cp437_character(char* at, unsigned char byte) {
  if (byte < 0x80) {
    *at = static_cast<char>(byte);
    return at + 1;
  }
  const UpperForm& form = UPPER_FORMS[byte - 0x80];
  std::memcpy(at, form.bytes, CP437_UTF8_ROOM);
  return at + form.size;
}

// A log's names are mostly ASCII: eight bytes with no top bit set are
// copied at once, and the others one at a time.
char* put_cp437_text(char* at, const char* bytes, std::size_t size) {
  constexpr std::uint64_t TOP_BITS = 0x8080808080808080;
  constexpr std::size_t WORD = sizeof(std::uint64_t);
  std::size_t i = 0;
  while (size - i >= WORD) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, WORD);
    if ((word & TOP_BITS) == 0) {
      std::memcpy(at, bytes + i, WORD);
      at += WORD;
      i += WORD;
      continue;
    }
    for (const std::size_t end = i + WORD; i < end; ++i) {
      at = put_cp437_character(at, static_cast<unsigned char>(bytes[i]));
    }
  }
  for (; i < size; ++i) at = put_cp437_character(at, static_cast<unsigned char>(bytes[i]));
  return at;
}

char* put_utf8(char* at, char32_t character) {
  if (character < 0x80) {
    *at++ = static_cast<char>(character);
  } else if (character < 0x800) {
    *at++ = static_cast<char>(0xC0 | (character >> 6));
    *at++ = static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (character >> 12));
    *at++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (character & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (character >> 18));
    *at++ = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (character & 0x3F));
  }
  return at;
}

Utf8Character utf8_character(const char* bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t size = sequence_size(lead);
  char32_t character = lead & LEAD_BITS[size];
  for (std::size_t i = 1; i < size; ++i) {
    character = (character << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return {character, size};
}

bool is_utf8(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    std::size_t length = sequence_size(static_cast<unsigned char>(bytes[i]));
    if (length == 0 || length > size - i) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    char32_t character = utf8_character(bytes + i).character;
    if (character < LEAST[length] || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace callsum
