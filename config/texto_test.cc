/*
 * Exercises the word, trimming and number routines with short texts, and the name comparison of
 * the directory. These are called directly, with no configuration read. The number cases matter
 * most at the edges, where a reader stops in the middle of a text.
 */
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/directorio.h"

// Word 0 behaves as word 1, because no word is skipped for either; a number past the last word
// gives an empty text.
TEST(palabra, WordsAreRunsOfBlanksApart) {
  struct {
    const char* texto;
    int most, n;
    const char* esperada;
  } casos[] = {
      {"  uno \t dos  tres", 29, 2, "dos"}, {"uno dos", 29, 0, "uno"},  {"uno dos ", 29, 3, ""},
      {"uno dos", 29, 5, ""},               {"abcdefgh", 4, 1, "abcd"}, {"", 29, 1, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    char destino[30];
    palabra(c.texto, destino, c.most, c.n);
    EXPECT_STREQ(c.esperada, destino);
  }
}

TEST(quitaizq, BlanksAndTabsGoFromEitherEnd) {
  char a[] = " \t x y \t ";
  quitader(a);
  EXPECT_STREQ(" \t x y", a);
  quitaizq(a);
  EXPECT_STREQ("x y", a);
  char b[] = " \t ";
  quitader(b);
  EXPECT_STREQ("", b);
}

// 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
TEST(leeentero, ReadsLikeTheOldRuntime) {
  struct {
    const char* texto;
    int16_t valor;
  } casos[] = {{"  12%", 12}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"70000", 4464}, {"", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valor, leeentero(c.texto));
  }
}

// An exponent counts only with a digit, so "-2.5e" is -2.5; "0x1p3" stops after its leading 0.
TEST(leedecimal, DecimalTextOnly) {
  struct {
    const char* texto;
    float valor;
  } casos[] = {{"6,5", 6.5f},  {" 7.25", 7.25f}, {"1e2", 100.0f}, {".5", 0.5f},   {"inf", 0.0f},
               {"nan", 0.0f}, {"0x1p3", 0.0f},  {"-2.5e", -2.5f}, {"x", 0.0f},   {"5,25", 5.25f},
               {",5", 0.5f},  {"-1,5e1", -15.0f}, {"1,2,3", 1.2f}, {"1.5,2", 1.5f}, {",", 0.0f}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valor, leedecimal(c.texto));
  }
}

// What the readers leave of a value is what the check of NIVARO.CFG tells the sysop is dropped.
TEST(finnumero, EndsWhereTheReadersStop) {
  // A lone sign or mark is not a number, so the whole text is left over.
  struct {
    const char* texto;
    bool entero;
    const char* resto;
  } casos[] = {{"13.5", true, ".5"},   {" -7x", true, "x"},    {"abc", true, "abc"}, {"+", true, "+"},
               {"12", true, ""},       {"13.5", false, ""},    {"5x", false, "x"},   {"1,2,3", false, ",3"},
               {"-2.5e", false, "e"},  {"1e2%", false, "%"},   {"inf", false, "inf"}, {",", false, ","}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_STREQ(c.resto, finnumero(c.texto, c.entero));
  }
}

// Letters compare as capitals, which puts Z (0x5A) before the underscore (0x5F). As a signed byte
// 0xA4 would be negative and sort before z.
TEST(comparabbs, LettersWithoutCaseOtherBytesAsUnsigned) {
  EXPECT_LT(comparabbs("alfa", "Beta"), 0);
  EXPECT_LT(comparabbs("Zeta", "_x"), 0);  // the underscore sorts after the letters
  EXPECT_LT(comparabbs("Club", "club norte"), 0);
  EXPECT_EQ(0, comparabbs("ALFA", "alfa"));
  EXPECT_GT(comparabbs("\xA4", "z"), 0);
}
