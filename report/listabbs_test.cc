/*
 * Follows the names of unlisted BBS from the calls given to anotabbs, through the work file
 * NIVARO.DAT, to the list that listabbs appends to COSTES or shows on the screen. The work file
 * has to be closed between the two steps, because listabbs opens it again by name. It also
 * outlives a run without COSTES, so some tests start from names that an earlier run left. The
 * expected list is a fixed head and foot with the name lines in between.
 */
#include "report/listabbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "cmdline/cmdline.h"
#include "config/directorio.h"
#include "platform/flujo.h"
#include "screen/salida.h"
#include "testing/entorno.h"

// The work file is written in binary, so its lines end in a bare line feed, while the list in
// COSTES has CR LF.
static const std::string primeralinea = "Fichero de datos de NIVARO. Nombres de BBS que faltan en la configuracion.\x1A\n";

static const std::string raya = "        -----------------------------------------------------------------\r\n";
static const std::string cabecera =
    "\r\n\r\n" + raya + "        Lista de BBS que aparecen en el .LOG y no estan en el NIVARO.CFG:\r\n" + raya + "\r\n";
static const std::string pie = raya +
                               "        Deben a\xA4" "adirse estas BBS al NIVARO.CFG para que puedan calcularse\r\n"
                               "        correctamente los importes de las llamadas hechas a ellas.\r\n" +
                               raya + "\r\n";

// The calls of one log pass to unlisted BBS; the pass closes the work file at its end.
static void anota(const std::vector<const char*>& nombres) {
  for (const char* n : nombres) anotabbs(n);
  // fdatos is set by the first anotabbs of a run that writes, so at least one name has to be
  // given. A failed assertion leaves this helper but not the test that called it.
  ASSERT_EQ(0, cierraflujo(fdatos));
}

// One list line: 8 blanks, then each name as " %-30s ".
static std::string fila(const std::string& a, const std::string& b = "") {
  // The nine blanks are the indent of 8 and the one before the name. A name longer than 30 would
  // make the unsigned subtraction wrap, so the long-name case below spells out its line.
  std::string s = "         " + a + std::string(30 - a.size(), ' ') + " ";
  if (!b.empty()) s += " " + b + std::string(30 - b.size(), ' ') + " ";
  return s + "\r\n";
}

TEST(anotabbs, WorkFileHoldsEachNameOnceWithoutTranslation) {
  entornoprueba e;
  anota({"ALFA", "BETA", "ALFA"});
  EXPECT_EQ(primeralinea + "ALFA\nBETA\n", e.fs.ficheros["NIVARO.DAT"]);
  // releedatos skips the first line with one read of at most 98 characters; the rest of a longer
  // line would be taken for a name.
  EXPECT_LE(primeralinea.size(), 98u);
}

TEST(anotabbs, UncreatableWorkFileEndsTheRun) {
  entornoprueba e;
  e.fs.noabre.insert("NIVARO.DAT");
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { anotabbs("ALFA"); }));
  EXPECT_EQ(
      "ERROR: Imposible crear fichero de datos.\r\n"
      "       Comprobar que el numero de FILES es suficientemente alto en el CONFIG.SYS\r\n",
      e.vista.error);
}

TEST(listabbs, DistinctNamesTwoToALineThenTheWorkFileGoes) {
  struct {
    const char* caso;
    // anotabbs compares names as they come, so "DELTA # antigua" and "DELTA" both enter the work
    // file; they become one when agregabbs cuts at the # and strips the blanks.
    std::vector<const char*> llamadas;
    std::string lista;
  } casos[] = {
      {"repeated name", {"ALFA", "BETA", "ALFA", "GAMMA"}, fila("ALFA", "BETA") + fila("GAMMA")},
      {"case counts", {"Alfa", "ALFA"}, fila("Alfa", "ALFA")},
      {"comment and blanks", {"DELTA # antigua", " \tEPSILON \t", "DELTA"}, fila("DELTA", "EPSILON")},
      {"name wider than its column", {"UNA BBS CON UN NOMBRE MUY LARGO X"}, "         UNA BBS CON UN NOMBRE MUY LARGO X \r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    copiatexto(COSTES, "COSTES.TXT");
    e.fs.ficheros["COSTES.TXT"] = "informe\r\n";
    anota(c.llamadas);
    listabbs();
    EXPECT_EQ("informe\r\n" + cabecera + c.lista + pie, e.fs.ficheros["COSTES.TXT"]);
    EXPECT_EQ(0u, e.fs.ficheros.count("NIVARO.DAT"));
    EXPECT_EQ(std::vector<std::string>{"NIVARO.DAT"}, e.fs.borrados);
  }
}

TEST(listabbs, WorkFileOfAnEarlierRunIsListedByTheNextRunWithCostes) {
  entornoprueba e;
  anota({"VIEJA"});
  listabbs();  // COSTES empty: the work file stays
  EXPECT_EQ(primeralinea + "VIEJA\n", e.fs.ficheros["NIVARO.DAT"]);
  EXPECT_TRUE(e.fs.borrados.empty());

  // The globals start afresh but the simulated files stay, so NIVARO.DAT alone carries VIEJA into
  // this run.
  reiniciatodo();  // the next run, which meets no unlisted BBS and prices no call
  copiatexto(COSTES, "COSTES.TXT");
  listabbs();
  EXPECT_EQ(cabecera + fila("VIEJA") + pie, e.fs.ficheros["COSTES.TXT"]);  // created for the list
  EXPECT_EQ(0u, e.fs.ficheros.count("NIVARO.DAT"));
}

// A run without COSTES keeps its names; the next one adds its own after them, and a run that is only
// shown lists the same union without writing it.
TEST(listabbs, NamesKeptByAnEarlierRunComeFirst) {
  const std::string vieja = primeralinea + "VIEJA\nBETA\nVIEJA\n";
  const std::string lista = fila("VIEJA", "BETA") + fila("ALFA");
  struct {
    const char* caso;
    bool costes, pantalla;
    std::string dat;  // the work file after the run
  } casos[] = {
      {"no COSTES: the union is kept", false, false, primeralinea + "VIEJA\nBETA\nALFA\n"},
      {"COSTES: the union is listed", true, false, ""},
      {"-Pantalla: the union is shown", true, true, vieja},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    e.fs.ficheros["NIVARO.DAT"] = vieja;
    if (c.costes) copiatexto(COSTES, "COSTES.TXT");
    solopantalla = c.pantalla;
    // BETA is already in the old file and ALFA comes twice, so this run adds a single name.
    for (const char* n : {"BETA", "ALFA", "ALFA"}) anotabbs(n);
    if (fdatos) {
      ASSERT_EQ(0, cierraflujo(fdatos));
    }
    listabbs();
    if (c.dat.empty()) {
      EXPECT_EQ(0u, e.fs.ficheros.count("NIVARO.DAT"));
    } else {
      EXPECT_EQ(c.dat, e.fs.ficheros["NIVARO.DAT"]);
    }
    if (c.costes) {
      std::string esperado = cabecera + lista + pie;
      // listabbs turns line feeds into CR LF for the screen, so one expected text serves both
      // outputs.
      EXPECT_EQ(esperado, c.pantalla ? e.vista.normal : e.fs.ficheros["COSTES.TXT"]);
    }
  }
}

TEST(listabbs, NothingToListLeavesCostesAlone) {
  entornoprueba e;
  copiatexto(COSTES, "COSTES.TXT");
  listabbs();
  // Opening COSTES to append would have created it, so listabbs has to return as soon as the work
  // file is missing.
  EXPECT_EQ(std::vector<std::string>{"NIVARO.DAT:r"}, e.fs.abiertos);
  EXPECT_TRUE(e.fs.ficheros.empty());
}

TEST(listabbs, CostesThatDoesNotTakeTheListKeepsTheWorkFile) {
  struct {
    const char* caso;
    bool abre;  // false: cannot be opened; true: opened, but its writes fail
    int codigo;
    const char* error;
  } casos[] = {
      {"cannot be opened", false, -1, ""},  // nothing shown: the names wait for another run
      {"disk full", true, CODIGOERROR, "ERROR: Imposible escribir fichero COSTES.TXT\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    copiatexto(COSTES, "COSTES.TXT");
    anota({"ALFA"});
    (c.abre ? e.fs.nograba : e.fs.noabre).insert("COSTES.TXT");
    // listabbs returns quietly when the opening fails, and cierrainforme ends the program when the
    // writing fails; either way the deletion of the work file is not reached.
    EXPECT_EQ(c.codigo, e.codigosalida(listabbs));
    EXPECT_EQ(c.error, e.vista.error);
    EXPECT_EQ(primeralinea + "ALFA\n", e.fs.ficheros["NIVARO.DAT"]);
  }
}

TEST(listabbs, MoreNamesThanTheDirectoryHoldsAreAllListed) {
  entornoprueba e;
  copiatexto(COSTES, "COSTES.TXT");
  std::vector<std::string> nombres;
  for (int i = 0; i < 503; ++i) nombres.push_back("BBS" + std::to_string(i));
  std::vector<const char*> llamadas;
  // The pointers are taken once nombres is complete, as adding to it could move the strings and
  // leave them dangling.
  for (const auto& n : nombres) llamadas.push_back(n.c_str());
  llamadas.push_back("BBS502");  // seen beyond the directory too: kept once
  anota(llamadas);
  listabbs();
  std::string lista;
  for (std::size_t i = 0; i < nombres.size(); i += 2)
    lista += i + 1 < nombres.size() ? fila(nombres[i], nombres[i + 1]) : fila(nombres[i]);
  EXPECT_EQ(cabecera + lista + pie, e.fs.ficheros["COSTES.TXT"]);
  // The three names past the 500 are kept outside the directory and are not counted in nbbs.
  EXPECT_EQ(500, nbbs);
}
