/*
 * Checks the tariff bands, the tariff list and the call types. The day set and time checks are
 * called directly on short texts, while the line readers run through leeconfigprueba on a small
 * configuration, after which the global tables are inspected. The order of NTAR, TARIFAS and TIPOS
 * within that text matters, since it decides the positions and the number of step columns.
 */
#include "config/tarifas.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

// The first day matches on two letters, but the end of a range must be exactly two: LUNES-VI stops
// at VI, while LU-VIERNES matches no end and runs to DO, 0x7F.
TEST(diasbanda, RangesRunForwardWithinOneWeek) {
  struct {
    const char* texto;
    uint8_t dias;
  } casos[] = {
      {"lu-vi", 0x1F}, {"LU-VI", 0x1F}, {"VI-LU", 0x70},   {"SA", 0x20}, {"LU-LU", 0x01},
      {"FE", 0x80},    {"FE-DO", 0x80}, {"festivo", 0x80}, {"LU-VIERNES", 0x7F},
      {"XX", 0x00},    {"XX-VI", 0x00}, {"LUNES-VI", 0x1F}, {"L", 0x00},  {"", 0x00},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.dias, diasbanda(c.texto));
  }
}

// In "12x99" the x is accepted as a separator; it is the minute 99 that fails.
TEST(horavalida, HourUpTo24AndMinuteUpTo60) {
  struct {
    const char* texto;
    int valida;
  } casos[] = {{"8:30", 1},  {"24:00", 1}, {"24:60", 1}, {"12:60", 1}, {"", 1},     {"9", 1},
               {"25:00", 0}, {"12:61", 0}, {"-1:00", 0}, {"12:-5", 0}, {"12x99", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valida, horavalida(c.texto));
  }
}

// The fifth word is ignored. "noc" stays apart from NOCH, and its missing times are stored as
// empty texts.
TEST(leebanda, StoresTheBandAsWritten) {
  entornoprueba e;
  EXPECT_EQ(-1, leeconfigprueba(e, "+TARIFAS\nnoche lu-vi 8:30 24:00 sobra\nnoc SA\n"));
  ASSERT_EQ(2, nbandas);
  EXPECT_STREQ("NOCH", bandas[0].tarifa);
  EXPECT_EQ(0x1F, bandas[0].dias);
  EXPECT_STREQ("8:30", bandas[0].inicio);
  EXPECT_STREQ("24:00", bandas[0].fin);
  EXPECT_STREQ("NOC", bandas[1].tarifa);
  EXPECT_STREQ("", bandas[1].inicio);
}

// Where each identifier lands in the tariff list, and how many step columns a call type reads.
TEST(leebanda, TariffListFollowsFirstAppearanceAndNtar) {
  struct {
    const char* cfg;
    int16_t ntar;
    // Expected positions of N, P and R; -1 where the identifier was not listed or lies at or
    // beyond ntar. With NTAR 2 ahead of the bands, N and P take positions 2 and 3 and ntar becomes
    // 4.
    int indicen, indicep, indicer;
    float pasos[4];
  } casos[] = {
      {"+TARIFAS\nN LU\nP MA\nn MI\nR JU\n+FINTARIFAS\n"
       "+TIPOS\nLocal 5 10 20 30 40\n",
       3, 0, 1, 2, {10, 20, 30, 0}},
      {"+TARIFAS\nN LU\nP MA\nR JU\n+FINTARIFAS\n"
       "+TIPOS\nLocal 5 10\n",
       3, 0, 1, 2, {10, 0, 0, 0}},
      {"NTAR 2\n"
       "+TARIFAS\nN LU\nP MA\n+FINTARIFAS\n"
       "+TIPOS\nLocal 5 1 2 3 4\n",
       4, 2, 3, -1, {1, 2, 3, 4}},
      {"+TARIFAS\nN LU\nP MA\nR JU\n+FINTARIFAS\n"
       "NTAR 2\n"
       "+TIPOS\nLocal 5 1 2 3\n",
       2, 0, 1, -1, {1, 2, 0, 0}},
      {"+TARIFAS\nN LU\nP MA\n+FINTARIFAS\n"
       "NTAR 1\n"
       "+TARIFAS\nP MI\n+FINTARIFAS\n"  // P is hidden, yet a stored band has it: no new position
       "+TIPOS\nLocal 5 1 2\n",
       1, 0, -1, -1, {1, 0, 0, 0}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cfg);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    EXPECT_EQ(c.ntar, ntar);
    EXPECT_EQ(c.indicen, indicetarifa("N"));
    EXPECT_EQ(c.indicep, indicetarifa("P"));
    EXPECT_EQ(c.indicer, indicetarifa("R"));
    // The lookup does not change case, and the list holds capitals only.
    EXPECT_EQ(-1, indicetarifa("n"));
    ASSERT_EQ(1, ntipos);
    EXPECT_EQ(5.0f, tipos[0].fijo);
    // Columns from ntar on are not read from the line and must still be 0, even where the line has
    // more numbers.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(c.pasos[p], tipos[0].pasos[p]) << "column " << p;
  }
}

// NTAR 2 alone provides the two columns, with no band defined. The fractions are exact in binary,
// so plain equality is enough.
TEST(leetipo, FixedChargeAndStepsTakeThePointOrTheComma) {
  struct {
    const char* linea;
    float fijo, paso0, paso1;
  } casos[] = {
      {"Local 5,25 60 120", 5.25f, 60.0f, 120.0f},
      {"Local 5.25 60,5 1,5", 5.25f, 60.5f, 1.5f},
      {"Local 5 60.5 ,5", 5.0f, 60.5f, 0.5f},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, std::string("NTAR 2\n+TIPOS\n") + c.linea + "\n"));
    ASSERT_EQ(1, ntipos);
    EXPECT_EQ(c.fijo, tipos[0].fijo);
    EXPECT_EQ(c.paso0, tipos[0].pasos[0]);
    EXPECT_EQ(c.paso1, tipos[0].pasos[1]);
  }
}

// Only blanks separate words, so "Nacional,x" is one whole name and "Nacional" does not find it.
TEST(buscatipo, FirstWordWithItsCase) {
  entornoprueba e;
  EXPECT_EQ(-1, leeconfigprueba(e, "NTAR 1\n+TIPOS\nLocal 1 2\nNacional,x 3 4\n"));
  EXPECT_EQ(0, buscatipo("Local  resto"));
  EXPECT_EQ(1, buscatipo("Nacional,x"));
  EXPECT_EQ(-1, buscatipo("local"));
  EXPECT_EQ(-1, buscatipo("Nacional"));
  EXPECT_EQ(-1, buscatipo(""));
}
