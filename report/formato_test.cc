/*
 * Checks the field writers of report/formato.h against the C library: each value goes through a
 * writer and through snprintf with the matching format, and the two texts must be equal. hecho
 * runs a writer on a buffer and makes a string of what it wrote, and conprintf gives the text to
 * expect. The values sit on the edges where a writer changes path, such as a number that just
 * fills its width. The amounts also run through long pseudorandom series with fixed seeds, so that
 * a failure repeats.
 */
#include "report/formato.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

template <typename F>
static std::string hecho(F escribe) {
  // The writers add no NUL, so the length comes from the end they return. The largest double takes
  // 313 characters with its two decimals, well inside 512.
  char buffer[512];
  char* fin = escribe(buffer);
  return std::string(buffer, static_cast<std::size_t>(fin - buffer));
}

template <typename... A>
static std::string conprintf(const char* formato, A... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, formato, args...);
  return buffer;
}

TEST(copiacorta, CopiesEveryLengthAndNothingMore) {
  std::string origen;
  for (int i = 0; i < 48; ++i) origen += static_cast<char>('A' + i);
  // Lengths 0 to 40 go through each branch of copiacorta: the loop below 4, the overlapping pairs
  // of 4, 8 and 16 bytes, and the plain copy above 32. The dots on both sides show a byte written
  // outside the n asked for.
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string d(48, '.');
    copiacorta(d.data() + 4, origen.data(), n);
    EXPECT_EQ(std::string(4, '.') + origen.substr(0, n) + std::string(44 - n, '.'), d) << n;
  }
}

TEST(ponderecha, WritesWhatTheStringFormatsWrite) {
  // For the width of 8 there are texts below it, exactly on it ("03/03/94") and one past it
  // ("123456789"); the last text is also longer than 20, so it is cut.
  const char* textos[] = {"", "a", "03/03/94", "09:41:37", "123456789", "  5:10", "1:02:03:04", "ALFA BBS DE LA SIERRA NORTE"};
  for (const char* t : textos) {
    SCOPED_TRACE(t);
    EXPECT_EQ(conprintf("%8s", t), hecho([&](char* p) { return ponderecha<8>(p, t); }));
    EXPECT_EQ(conprintf("%-20.20s", t), hecho([&](char* p) { return ponizquierdacorta<20>(p, t); }));
    EXPECT_EQ(conprintf("%6.6s", t), hecho([&](char* p) { return ponderechacorta<6>(p, t); }));
  }
}

TEST(ponlargo, WritesWhatLdWrites) {
  // 99999999 and -1234567 just fill eight columns, while 100000000 and -12345678 need nine and
  // take the path that widens the field.
  const long valores[] = {0, 1, -1, 9, 10, 12345678, 99999999, 100000000, -1234567, -12345678, 2147483647,
                          -2147483648L, LONG_MAX, LONG_MIN};
  for (long v : valores) {
    SCOPED_TRACE(v);
    EXPECT_EQ(conprintf("%8ld", v), hecho([&](char* p) { return ponlargo<8>(p, v); }));
  }
}

TEST(pondosdigitos, WritesWhatTwoByTwoDWrites) {
  // The two digits do not count the sign, so -5 must come out as "-05".
  for (long v : {0L, 5L, -5L, 9L, 10L, -10L, 59L, 99L, 100L, 125L, -125L, 35791394L, 2147483647L, -2147483648L, LONG_MAX,
                 LONG_MIN}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(conprintf("%2.2ld", v), hecho([&](char* p) { return pondosdigitos(p, v); }));
  }
}

TEST(ponimporte, WritesWhatTwoDecimalsWrite) {
  // Halves that are exact in binary round to even; the others round by the bits beyond them.
  const double valores[] = {0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 0.625, 0.875, 2.5, 1.005, 1.015, 12.5,
                            -12.5, -0.001, -0.125, 0.1, 0.07, 5.64, 11.28, 9999.995, 9999.99, 10000.0,
                            99999.999, 1234567.891, 1e-5, 5e-324, 0.0625, 0.03125, 0.09375,
                            static_cast<double>(5.64f * 3), static_cast<double>(1e10f), 999999999999999.9,
                            1e15, -1e15, 1e20, static_cast<double>(std::numeric_limits<float>::max()),
                            -static_cast<double>(std::numeric_limits<float>::max()),
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double v : valores) {
    SCOPED_TRACE(v);
    EXPECT_EQ(conprintf("%7.2f", v), hecho([&](char* p) { return ponimporte<7>(p, v); }));
    EXPECT_EQ(conprintf("%9.2f", v), hecho([&](char* p) { return ponimporte<9>(p, v); }));
  }
}

TEST(ponimporte, AgreesWithTwoDecimalsOnEveryKindOfFloat) {
  // Random bit patterns cover every exponent a cost can have; the scaled ones are amounts of steps.
  std::mt19937 azar(12345);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = static_cast<uint32_t>(azar());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // NaN patterns are left out; infinities stay in.
    if (std::isnan(f)) continue;
    // At most 999.99 + 39 * 5.64 = 1219.95, rounded to a float so that the value carries a float's
    // error when it is widened again.
    float importe = static_cast<float>(static_cast<double>(azar() % 100000) * 0.01 + static_cast<double>(azar() % 40) * 5.64);
    for (double v : {static_cast<double>(f), static_cast<double>(importe)}) {
      std::string esperado = conprintf("%7.2f", v), obtenido = hecho([&](char* p) { return ponimporte<7>(p, v); });
      // FAIL leaves the test at the first difference, so a broken writer gives one message and not
      // thousands.
      if (esperado != obtenido) FAIL() << "value " << v << ": " << esperado << " vs " << obtenido;
    }
  }
}

TEST(importecentimos, WritesWhatTwoDecimalsWriteOfTheDecimalValue) {
  struct {
    int64_t centimos;
    int ancho;
    const char* texto;
  } casos[] = {
      {0, 9, "     0.00"},         {5, 7, "   0.05"},           {-5, 7, "  -0.05"},
      {45150, 9, "   451.50"},     {-45150, 9, "  -451.50"},    {-100, 5, "-1.00"},
      {123456789012, 7, "1234567890.12"},  // wider than its column: as printf widens it
      {INT64_MAX, 9, "92233720368547758.07"}, {INT64_MIN, 9, "-92233720368547758.08"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.centimos);
    EXPECT_STREQ(c.texto, importecentimos(c.centimos, c.ancho).texto);
  }
  std::mt19937_64 azar(7);
  for (int i = 0; i < 100000; ++i) {
    // From -1000000000000 to 1000000000000 cents, both included: small enough for the double
    // nearest to c / 100 to print exactly those cents.
    int64_t c = static_cast<int64_t>(azar() % 2000000000001ull) - 1000000000000;
    std::string esperado = conprintf("%9.2f", static_cast<double>(c) / 100.0);
    if (esperado != importecentimos(c, 9).texto) FAIL() << c << ": " << esperado << " vs " << importecentimos(c, 9).texto;
  }
}
