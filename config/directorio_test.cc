/*
 * Feeds one BBS line or a few FESTIVOS lines through leeconfigprueba and compares the global
 * tables with what the line should leave there. The expected counts are those of one case alone,
 * so the tables must be empty when each case starts. Both readers cut words by position, which the
 * odd inputs pin down.
 */
#include "config/directorio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

// The group is the first nonblank character after the first comma: "Este, b, c" gives b. Blanks
// inside a name stay.
TEST(leebbs, NameAndGroupUnderTheCurrentType) {
  struct {
    const char* linea;
    const char* nombre;
    char grupo;
  } casos[] = {
      {"Club Norte, b", "Club Norte", 'b'},  {"  Club  Norte \t", "Club  Norte", 0},
      {",b", "", 'b'},                       {"Sur ,  xy ", "Sur", 'x'},
      {"Sur,", "Sur", 0},                    {"2:341/*", "2:341/*", 0},
      {"Este, b, c", "Este", 'b'},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    std::string cfg = "NTAR 1\n+TIPOS\nLocal 1 2\nNacional 3 4\n+FINTIPOS\n-Nacional\n";
    EXPECT_EQ(-1, leeconfigprueba(e, cfg + c.linea + "\n"));
    ASSERT_EQ(1, nbbs);
    const bbsrec* b = directorio[0];
    EXPECT_STREQ(c.nombre, b->nombre);
    EXPECT_EQ(c.grupo, b->grupo);
    EXPECT_EQ(1, b->tipo);
    EXPECT_EQ(0, b->centimos);
    EXPECT_EQ(0, b->llamadas + b->enviados + b->recibidos);
  }
}

// The month takes at most three digits, one character is skipped, and the year ends by the sixth
// character: 12/1991 reads 199, while 1234/91 skips the 4 and finds no year digit.
TEST(leefestivo, MonthYearThenDays) {
  struct {
    const char* linea;
    std::vector<festivorec> esperados;  // anio, dia, mes
  } casos[] = {
      {"12/91 8 25", {{91, 8, 12}, {91, 25, 12}}},
      {"1-92 6", {{92, 6, 1}}},
      {"  12/91\t8  ", {{91, 8, 12}}},
      {"12/1991 8", {{199, 8, 12}}},
      {"12/91 125", {{91, 12, 12}}},
      {"12/91", {}},
      {"12", {}},
      {"xx 5", {{0, 5, 0}}},
      {"1234/91 5", {{0, 5, 123}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, std::string("+FESTIVOS\n") + c.linea + "\n"));
    ASSERT_EQ(c.esperados.size(), static_cast<std::size_t>(nfestivos));
    for (std::size_t i = 0; i < c.esperados.size(); ++i) {
      EXPECT_EQ(c.esperados[i].anio, festivos[i].anio);
      EXPECT_EQ(c.esperados[i].dia, festivos[i].dia);
      EXPECT_EQ(c.esperados[i].mes, festivos[i].mes);
    }
  }
}

// 33 lines of three days fill 99 places, so 2/93 4 takes the last one; the days after it are
// dropped.
TEST(leefestivo, StopsQuietlyAtTheHundredthHoliday) {
  entornoprueba e;
  std::string cfg = "+FESTIVOS\n";
  for (int i = 0; i < 33; ++i) cfg += "1/91 1 2 3\n";
  cfg += "2/93 4 5 6\n3/93 7\n";
  EXPECT_EQ(-1, leeconfigprueba(e, cfg));
  ASSERT_EQ(100, nfestivos);
  EXPECT_EQ(93, festivos[99].anio);
  EXPECT_EQ(4, festivos[99].dia);
  EXPECT_EQ(2, festivos[99].mes);
}
