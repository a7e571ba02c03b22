#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

TEST(cp437autf8, BoxLinesShadesAndAccents) {
  std::string s;
  for (unsigned c : {0xDAu, 0xC4u, 0xB0u, 0xA4u, 0x41u}) cp437autf8(static_cast<unsigned char>(c), s);
  EXPECT_EQ("┌─░ñA", s);
}

TEST(glifocp437, EveryCodeIsAGlyph) {
  struct {
    unsigned char c;
    const char* glifo;
  } casos[] = {{0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1F, "▼"}, {'A', "A"},
               {0x7F, "⌂"}, {0xA4, "ñ"}, {0xB0, "░"}, {0xC9, "╔"}, {0xFE, "■"}};
  for (const auto& c : casos) {
    std::string s;
    glifocp437(c.c, s);
    EXPECT_EQ(c.glifo, s) << static_cast<int>(c.c);
  }
}

// Every character of the high half comes back to its byte; ASCII is itself, and a character the PC
// has not got has no byte.
TEST(cp437de, TheHighHalfBothWaysAndNothingElse) {
  for (int c = 0x80; c <= 0xFF; ++c) {
    std::string s;
    cp437autf8(static_cast<unsigned char>(c), s);
    auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    char32_t u = b(0) < 0xE0 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                             : ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    EXPECT_EQ(c, cp437de(u)) << c;
  }
  EXPECT_EQ('A', cp437de(U'A'));
  EXPECT_EQ(0x09, cp437de(U'\t'));
  EXPECT_EQ(-1, cp437de(U'€'));
  EXPECT_EQ(-1, cp437de(U'☺'));  // the glyph of a control code is no character to read
}

// The walk over a text of known length answers as midetexto does, whatever its length and wherever
// the one byte outside printable ASCII stands (the compiler takes the walk many bytes at a time).
TEST(sonimprimibles, AgreesWithMidetextoAtEveryLengthAndPlace) {
  for (int raro : {0x01, 0x1F, 0x7F, 0x80, 0xA4, 0xFF, 0x20, 0x7E})
    for (std::size_t n = 0; n <= 40; ++n)
      for (std::size_t donde = 0; donde <= n; ++donde) {  // donde == n: none outside
        std::string t(n, 'a');
        if (donde < n) t[donde] = static_cast<char>(raro);
        bool esperado;
        midetexto(t.c_str(), &esperado);
        ASSERT_EQ(esperado, sonimprimibles(t.data(), n)) << n << " " << donde << " " << raro;
      }
}
