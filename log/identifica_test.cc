#include "log/identifica.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "platform/testing.h"

static bbsrec* entrada(const char* nombre, int8_t tipo = 0, char grupo = 0) {
  bbsrec* b = new bbsrec{};
  copiatexto(b->nombre, nombre);
  b->tipo = tipo;
  b->grupo = grupo;
  directorio[static_cast<std::size_t>(nbbs++)] = b;
  return b;
}

TEST(comparadir, MatchesTheCommonBeginning) {
  struct {
    const char *direccion, *patron;
    int comodines;
    bool coincide;
  } casos[] = {
      {"1:100/5", "100/5", 1, true},       {"2:100/5", "100/5", 1, true},    // no zone: any zone
      {"1:100/51", "1:100/5?", 1, true},   {"1:100/5", "1:100/5?", 1, true},  // the address ends first
      {"1:100/55", "1:100/5", 0, true},    {"1:100/5.1", "1:100/5", 0, true},
      {"1:100/5", "1:100/55", 0, true},    {"1:100/7", "1:100/*", 1, true},
      {"1:100/7", "1:100/*", 0, false},    {"1:100/51", "1:100/5?", 0, false},  // plain characters
      {"1:101/7", "1:100/*", 1, false},    {"1:100/7", "2:100/7", 1, false},
      {"100/7", "1:100/7", 1, false},      {"100/7", "100/7", 1, true},         // no zone to skip
      {"1:100/7", "Club", 1, false},       {"Club", "Cosa", 1, true},           // names: first character
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.direccion) + " " + c.patron);
    EXPECT_EQ(c.coincide, comparadir(c.direccion, c.patron, c.comodines) == 0);
  }
}

TEST(buscabbs, PatternGivesEachAddressItsOwnEntry) {
  entornoprueba e;
  bbsrec* patron = entrada("1:100/*", 3, 'g');
  entrada("Alfa");
  buscabbs("1:100/5", "One");
  ASSERT_NE(nullptr, bbsactual);
  EXPECT_STREQ("One", bbsactual->nombre);
  EXPECT_EQ(3, bbsactual->tipo);
  EXPECT_EQ('g', bbsactual->grupo);
  bbsrec* uno = bbsactual;
  buscabbs("1:100/7", "One");  // the same name from another address gets another entry
  EXPECT_NE(uno, bbsactual);
  EXPECT_EQ(4, nbbs);
  buscabbs("1:100/5", "Otro nombre");
  EXPECT_EQ(uno, bbsactual);
  buscabbs("1:200/1", "ALFA");  // names without case
  EXPECT_EQ(directorio[1], bbsactual);
  buscabbs("1:200/1", "Nadie");  // the address was cached for Alfa
  EXPECT_EQ(directorio[1], bbsactual);
  buscabbs("1:300/1", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);
  EXPECT_EQ(3, ndircache);  // no entry for an address that resolved to nothing
  EXPECT_EQ(0.0f, patron->coste);
}

TEST(buscabbs, CachedAddressTakesTheShorterOne) {
  entornoprueba e;
  entrada("1:100/*");
  buscabbs("1:100/55", "Cincuenta");
  buscabbs("1:100/5", "Cinco");
  EXPECT_STREQ("Cincuenta", bbsactual->nombre);
  EXPECT_EQ(2, nbbs);
}

TEST(buscabbs, FullDirectoryChargesThePatternEntry) {
  entornoprueba e;
  bbsrec* patron = entrada("1:100/*");
  while (nbbs < 500) entrada("Relleno");
  buscabbs("1:100/5", "One");
  EXPECT_EQ(patron, bbsactual);
  buscabbs("1:100/5", "One");
  EXPECT_EQ(patron, bbsactual);
  EXPECT_EQ(1, ndircache);
}

TEST(buscabbs, FullCacheStillIdentifies) {
  entornoprueba e;
  entrada("1:*");
  entrada("Dos");
  char direccion[24];
  for (int i = 0; i < 500; ++i) {
    std::snprintf(direccion, sizeof direccion, "2:%d/1", i);
    buscabbs(direccion, "Dos");
  }
  EXPECT_EQ(500, ndircache);
  buscabbs("1:100/5", "One");
  EXPECT_EQ(directorio[0], bbsactual);  // charged to the pattern entry, as without memory
  EXPECT_EQ(2, nbbs);
}
