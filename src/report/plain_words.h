// Text put into a format that escapes a few of its characters, eight
// bytes at a time where they hold none of those: JSON strings and the
// page's text, whose log names are mostly plain ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace callsum {

constexpr std::size_t WORD_SIZE = sizeof(std::uint64_t);

inline std::uint64_t word_at(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, WORD_SIZE);
  return word;
}

// The marks below test every byte of a word at once (SWAR): each sets
// the top bit of a byte it finds, and of none where it finds none. A
// carry or borrow that runs on into the next byte, marking it too, starts
// only at a byte that is itself marked, so that a word is marked exactly
// where it holds such a byte. A format ORs the marks of what it escapes.
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
constexpr std::uint64_t TOP_BITS = 0x8080808080808080;

// Marks where the word holds `byte`, one of ASCII.
inline std::uint64_t byte_marks(std::uint64_t word, char byte) {
  const std::uint64_t same = word ^ (EVERY_BYTE * static_cast<unsigned char>(byte));
  return (same - EVERY_BYTE) & ~same & TOP_BITS;
}

// Marks where the word holds a control character (below 0x20, or 0x7F)
// or no ASCII (from 0x80 on): 0x7F is the one byte that one more takes
// to the top bit.
inline std::uint64_t control_or_upper_marks(std::uint64_t word) {
  const std::uint64_t below_blank = (word - EVERY_BYTE * 0x20) & ~word;
  return (below_blank | (word + EVERY_BYTE) | word) & TOP_BITS;
}

// What a format's put of one character gives: the end of what it put,
// and the bytes of the text it took.
struct PutCharacter {
  char* at;
  std::size_t taken;
};

// Puts `size` bytes: eight at a time as they stand wherever `plain` finds
// nothing to escape in them, else one character through `put_one`. A
// word that `plain` passes must hold nothing but printable ASCII, which
// each format puts as it stands.
template <typename IsPlain, typename PutOne>
char* put_plain_words(char* at, const char* bytes, std::size_t size, IsPlain plain,
                      PutOne put_one) {
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= WORD_SIZE) {
      if (plain(word_at(bytes + i))) {
        std::memcpy(at, bytes + i, WORD_SIZE);
        at += WORD_SIZE;
        i += WORD_SIZE;
        continue;
      }
    } else if (size >= WORD_SIZE && plain(word_at(bytes + size - WORD_SIZE))) {
      // The last eight bytes are plain: those of them already put stand
      // as they are just before `at`, and are put again with the rest.
      const std::size_t rest = size - i;
      std::memcpy(at + rest - WORD_SIZE, bytes + size - WORD_SIZE, WORD_SIZE);
      return at + rest;
    }
    const PutCharacter put = put_one(at, bytes + i);
    at = put.at;
    i += put.taken;
  }
  return at;
}

}  // namespace callsum
