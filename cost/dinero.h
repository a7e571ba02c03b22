// dinero.h: money in whole cents. Each call is priced in single precision and printed with two
// decimals; every total is the sum of those printed amounts, so that a bill is the sum of the amounts
// it prints, and the IVA is worked out on such a sum.
#pragma once

#include <cstdint>

// The cents of the amount "%.2f" prints for importe, with its sign; an amount beyond what 64 bits of
// cents hold counts as the largest of its sign, and one that is not a number as 0.
int64_t centimosimpresos(float importe);
// a + b, held at the ends of int64_t instead of overflowing.
inline int64_t sumacentimos(int64_t a, int64_t b) {
  int64_t s;
  if (!__builtin_add_overflow(a, b, &s)) return s;
  return b < 0 ? INT64_MIN : INT64_MAX;
}
// The IVA of an amount in cents at a rate in percent: importe * tasa / 100 to the cent, halves away
// from zero; what passes 64 bits is held at the largest amount.
int64_t ivade(int64_t importe, int16_t tasa);
