// comunes.h: the small helpers of every layer: bytes of code page 437 text read as the program reads
// them, and the sums of counters that wrap at the width of their field.
#pragma once

#include <cstdint>

// 0 to 9 only; a char or an unsigned char, either is taken as it is.
constexpr bool esdigito(int c) { return c >= '0' && c <= '9'; }
// a to z upper-cased by hand: a locale's toupper would change other bytes of code page 437.
constexpr unsigned char mayuscula(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Past the end of its width the sum wraps round instead of overflowing, as the old counters did.
constexpr int32_t suma32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int64_t suma64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
