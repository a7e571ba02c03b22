#include "log/identifica.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "testing/entorno.h"

static bbsrec* entrada(const char* nombre, int8_t tipo = 0, char grupo = 0) {
  bbsrec* b = new bbsrec{};
  copiatexto(b->nombre, nombre);
  b->tipo = tipo;
  b->grupo = grupo;
  directorio[static_cast<std::size_t>(nbbs++)] = b;
  return b;
}

TEST(comparadir, MatchesTheWholeAddress) {
  struct {
    const char *direccion, *patron;
    int comodines;
    bool coincide;
  } casos[] = {
      {"1:100/5", "100/5", 1, true},       {"2:100/5", "100/5", 1, true},    // no zone: any zone
      {"1:100/51", "1:100/5?", 1, true},   {"1:100/5", "1:100/5?", 1, false},  // '?' needs its character
      {"1:100/512", "1:100/5?", 1, false}, {"1:100/51.2", "1:100/5?", 1, true},
      {"1:100/55", "1:100/5", 0, false},   {"1:100/5.1", "1:100/5", 0, false},  // the cache: the same text only
      {"1:100/5", "1:100/55", 0, false},   {"1:100/5", "1:100/5", 0, true},
      {"2:346/12", "2:346/1", 1, false},   {"2:346/1.7", "2:346/1", 1, true},  // a node takes its points,
      {"2:346/1@fidonet", "2:346/1", 1, true}, {"2:346/1  ", "2:346/1", 1, true},  // domain and blanks
      {"2:346/1x", "2:346/1", 1, false},   {"2:100/5.1", "100/5", 1, true},
      {"1:100/7", "1:100/*", 1, true},     {"1:100/", "1:100/*", 1, true},     // '*' takes nothing too
      {"2:346/1", "2:346/1*", 1, true},    {"2:346/140", "2:346/1*", 1, true},
      {"1:100/7", "1:100/*", 0, false},    {"1:100/51", "1:100/5?", 0, false},  // plain characters
      {"1:101/7", "1:100/*", 1, false},    {"1:100/7", "2:100/7", 1, false},
      {"100/7", "1:100/7", 1, false},      {"100/7", "100/7", 1, true},         // no zone to skip
      {"1:100/7", "Club", 1, false},       {"Club", "Cosa", 1, false},          // a name is no pattern
      {"Club", "Club", 1, false},          {"", "1:100/*", 1, false},           // nor is an empty address
      {"", "", 0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.direccion) + " " + c.patron + " " + std::to_string(c.comodines));
    EXPECT_EQ(c.coincide, comparadir(c.direccion, c.patron, c.comodines) == 0);
  }
}

// Node numbers that begin with one another, as every net has them, each called by the name the
// directory lists it under: every order of the calls charges each to its own entry, the first call and
// the ones the cache answers, whatever name the log gives them then.
TEST(buscabbs, NodesThatBeginWithAnotherKeepTheirOwnEntries) {
  struct llamado {
    const char *direccion, *nombre;
  };
  const std::vector<std::vector<llamado>> grupos = {
      {{"2:346/1", "Turia BBS"}, {"2:346/12", "Albufera"}, {"2:346/140", "Malvarrosa"},
       {"2:346/101", "Cabanyal"}, {"2:346/133", "Ruzafa"}},
      {{"2:346/4", "Cuatro"}, {"2:346/44", "Cuarenta y Cuatro"}},
      {{"2:346/8", "Ocho"}, {"2:346/80", "Ochenta"}},
      {{"2:346/60", "Sesenta"}, {"2:346/600", "Seiscientos"}},
  };
  for (const auto& grupo : grupos) {
    std::vector<std::size_t> orden(grupo.size());
    for (std::size_t i = 0; i < orden.size(); ++i) orden[i] = i;
    do {
      std::string traza;
      for (std::size_t i : orden) traza += std::string(grupo[i].direccion) + " ";
      SCOPED_TRACE(traza);
      entornoprueba e;
      for (const auto& l : grupo) entrada(l.nombre);
      // The first round finds each by its name; the second, under another name, by the cache.
      for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (std::size_t i : orden) {
          buscabbs(grupo[i].direccion, vuelta == 0 ? grupo[i].nombre : "Otro nombre");
          ASSERT_NE(nullptr, bbsactual);
          EXPECT_STREQ(grupo[i].nombre, bbsactual->nombre);
        }
      EXPECT_EQ(static_cast<int>(grupo.size()), ndircache);
      EXPECT_EQ(static_cast<int>(grupo.size()), nbbs);
    } while (std::next_permutation(orden.begin(), orden.end()));
  }
}

// One call after another against a pattern for a single node and a BBS listed by name.
TEST(buscabbs, PatternOfANodeTakesItsPointsAndDomainOnly) {
  entornoprueba e;
  entrada("2:346/1", 2);
  entrada("Albufera", 1);
  struct {
    const char *direccion, *nombre;
    const char* entrada;  // the name of the entry charged, nullptr for none
    int tipo;
  } pasos[] = {
      {"2:346/12", "Albufera", "Albufera", 1},
      {"2:346/1.7", "Punto Siete", "Punto Siete", 2},  // an entry of its own through the pattern
      {"2:346/1@fidonet", "Turia Dominio", "Turia Dominio", 2},
      // One node whatever its domain, trailing blanks or point 0: the entry of its first call.
      {"2:346/1", "Turia BBS", "Turia Dominio", 2},
      {"2:346/1.0 ", "Turia BBS", "Turia Dominio", 2},
      {"2:346/1.70", "Punto Setenta", "Punto Setenta", 2},
      {"2:346/12", "Nadie", "Albufera", 1},            // the cache: 2:346/1 does not take it
      {"2:346/1.7", "Nadie", "Punto Siete", 2},
      {"", "Albufera", "Albufera", 1},
      {"", "Nadie", nullptr, 0},                       // an empty address is never cached
      {"2:346/13", "Nadie", nullptr, 0},
  };
  for (const auto& p : pasos) {
    SCOPED_TRACE(std::string(p.direccion) + " " + p.nombre);
    buscabbs(p.direccion, p.nombre);
    if (!p.entrada) {
      EXPECT_EQ(nullptr, bbsactual);
      continue;
    }
    ASSERT_NE(nullptr, bbsactual);
    EXPECT_STREQ(p.entrada, bbsactual->nombre);
    EXPECT_EQ(p.tipo, bbsactual->tipo);
  }
  EXPECT_EQ(5, nbbs);
  EXPECT_EQ(4, ndircache);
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
  EXPECT_EQ(0, patron->centimos);
}

TEST(buscabbs, CachedAddressTakesOnlyItself) {
  entornoprueba e;
  entrada("1:100/*");
  buscabbs("1:100/55", "Cincuenta");
  buscabbs("1:100/5", "Cinco");
  EXPECT_STREQ("Cinco", bbsactual->nombre);
  EXPECT_EQ(3, nbbs);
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

// The answers remembered for the calls of a long log must stay those of the scans while the cache and
// the directory grow under them.
TEST(buscabbs, RepeatedAddressFollowsTheTablesAsTheyGrow) {
  entornoprueba e;
  entrada("2:*");
  bbsrec* alfa = entrada("Alfa");
  buscabbs("1:100/5", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("1:100/55", "ALFA");  // cached for Alfa; the cache grew, but holds no other address
  EXPECT_EQ(alfa, bbsactual);
  buscabbs("1:100/5", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);

  buscabbs("1:300/1", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("2:5/1", "1:300/*");  // the new entry is named like a pattern, and is one
  buscabbs("1:300/1", "Nadie");
  ASSERT_NE(nullptr, bbsactual);
  EXPECT_STREQ("Nadie", bbsactual->nombre);
}

// An address that found nothing under one name and is then cached under another, listed one: the
// cache answers for it from then on, whatever name the log gives it.
TEST(buscabbs, AddressCachedAfterFindingNothingTakesItsEntry) {
  entornoprueba e;
  bbsrec* beta = entrada("Beta");
  buscabbs("1:1/1", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("1:2/2", "Beta");  // another address in the cache does not change that
  buscabbs("1:1/1", "Nadie");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("1:1/1", "BETA");  // found by its name: the address goes into the cache
  EXPECT_EQ(beta, bbsactual);
  buscabbs("1:1/1", "Nadie");
  EXPECT_EQ(beta, bbsactual);
}

TEST(buscabbs, FullCacheAnswersEachNameOnItsOwn) {
  entornoprueba e;
  bbsrec* alfa = entrada("Alfa");
  bbsrec* beta = entrada("Beta");
  char direccion[24];
  for (int i = 0; ndircache < 500; ++i) {
    std::snprintf(direccion, sizeof direccion, "3:%d/1", i);
    buscabbs(direccion, "Alfa");
  }
  buscabbs("1:1/1", "Alfa");
  EXPECT_EQ(alfa, bbsactual);
  buscabbs("1:1/1", "Beta");  // the address could not be cached: the name decides each time
  EXPECT_EQ(beta, bbsactual);
  buscabbs("1:1/1", "Gamma");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("1:1/1", "Alfa");
  EXPECT_EQ(alfa, bbsactual);
  buscabbs("1:1/1", "BETA");  // names in any letter case
  EXPECT_EQ(beta, bbsactual);
  buscabbs("1:1/1", "gamma");
  EXPECT_EQ(nullptr, bbsactual);
  buscabbs("1:1/1", "Alfa2");
  EXPECT_EQ(nullptr, bbsactual);
}

// More addresses than the remembered answers have room for: those that give way are found again.
TEST(buscabbs, ManyAddressesKeepTheirEntries) {
  entornoprueba e;
  entrada("1:*");
  auto direccion = [](int i) {
    char d[24];
    if (i < 450)
      std::snprintf(d, sizeof d, "1:%d/%d", i % 37, i);
    else  // longer addresses that begin with earlier ones, each an address of its own
      std::snprintf(d, sizeof d, "1:%d/%d%d", i % 37, i % 450, i);
    return std::string(d);
  };
  const int total = 5000;
  std::vector<bbsrec*> primera;
  char nombre[36];
  for (int i = 0; i < total; ++i) {
    std::snprintf(nombre, sizeof nombre, "Nodo %d", i);
    buscabbs(direccion(i).c_str(), nombre);
    primera.push_back(bbsactual);
  }
  for (int vuelta = 0; vuelta < 2; ++vuelta)
    for (int k = 0; k < total; ++k) {
      int i = vuelta == 0 ? total - 1 - k : (k * 7919) % total;
      buscabbs(direccion(i).c_str(), "Otro");
      ASSERT_EQ(primera[static_cast<std::size_t>(i)], bbsactual) << direccion(i);
    }
}
