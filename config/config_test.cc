/*
 * Feeds short NIVARO.CFG texts to the reader and checks the settings, the tables and the error
 * text it leaves behind. Inside the test process a case builds an entornoprueba, hands the text to
 * leeconfigprueba and compares the result: -1 when the file was read to its end, CODIGOERROR when
 * it was refused. Settings and tables are globals, so every reading gets an environment of its
 * own, and the checks run while that environment is still alive. Two tests start the real program
 * in a temporary folder instead, and skip themselves when NIVARO_BIN is not set.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/directorio.h"
#include "config/tarifas.h"
#include "screen/multitasker.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"
#include "testing/programa.h"

// Writes the same line n times, to fill a table up to its limit; n of 0 gives an empty text.
static std::string repite(const std::string& linea, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += linea;
  return s;
}

// The value runs from the first to the last character that is not blank, after the '#' comment is
// cut, so blanks and tabs inside it stay. A keyword with no value empties the setting: Ana is gone
// after the second SYSOP line. The 35 digits of SISTEMA fill its 36 characters together with the
// NUL.
TEST(comandoconfig, TextSettingsKeepCaseAndInnerBlanks) {
  struct {
    const char* cfg;
    // Points at the global itself, so the comparison sees what the reading left there and not what
    // it held when the table was built.
    const char* ajuste;
    const char* esperado;
  } casos[] = {
      {"+netmail   C:\\MAIL\\   # correo\n", NETMAIL, "C:\\MAIL\\"},
      {"+ SYSOP  Juan \t Perez\t\n", SYSOP, "Juan \t Perez"},
      {"SYSOP Ana\n+SYSOP\n", SYSOP, ""},
      {"direccion 2:341/20.5\n", DIRECCI, "2:341/20.5"},
      {"DIRECCI 2:341/20\nDirecciNodo 2:341/21\n", DIRECCI, "2:341/21"},
      {"DIRECCIONDELNODOPRINCIPALDELSISTEMA 2:341/22\n", DIRECCI, "2:341/22"},
      {"COSTES c.txt\nCOSTES d.txt\n", COSTES, "d.txt"},
      {"LOG a.log\nLOG b.log\n", LOG, "a.log"},
      {"sistema 12345678901234567890123456789012345\n", SISTEMA, "12345678901234567890123456789012345"},
      {"AREA\tR34.Fido\n", AREA, "R34.Fido"},
      {"COSTE_BBS b.txt\nCOSTE_MES m.txt\nCOSTE_GRP g.txt\n", COSTE_GRP, "g.txt"},
      {"+csv  Llamadas 1991.CSV  # hoja\n", CSV, "Llamadas 1991.CSV"},
      {"HTML a.htm\nhtml Informe.HTM\n", HTML, "Informe.HTM"},
      {" \n\t\n   # nada\n# SYSOP x\n", SYSOP, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cfg);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    EXPECT_STREQ(c.esperado, c.ajuste);
  }
}

// LOG keeps the first value it gets, also one set before the file is read. The copy therefore has
// to stand between building the environment and reading the file.
TEST(comandoconfig, LogOptionWinsOverTheFile) {
  entornoprueba e;
  copiatexto(LOG, "opcion.log");
  EXPECT_EQ(-1, leeconfigprueba(e, "LOG fichero.log\n"));
  EXPECT_STREQ("opcion.log", LOG);
}

// Numbers stop at the first character that does not belong to them, and text with no number gives
// 0. A value too large for 16 bits wraps: 70000 - 65536 = 4464. MONOCROMO locks only the colours
// that come after it, so TEXTO 14 counts before it and is ignored below it. The 5 after BIOS has
// no effect, and FICHEROS is accepted without touching IMPUESTO.
TEST(comandoconfig, NumbersReadTheStandardWay) {
  struct {
    const char* cfg;
    int16_t* ajuste;
    int16_t esperado;
  } casos[] = {
      {"TEXTO 14\nMONOCROMO\n", &TEXTO, 14},
      {"MONOCROMO\nTEXTO 14\n", &TEXTO, 7},
      {"TEXTO abc\n", &TEXTO, 0},
      {"IMPUESTO 12%\n", &IMPUESTO, 12},
      {"IMPUESTO 12,5\n", &IMPUESTO, 12},  // integers take no decimal mark
      {"INITCONEXION 10,5\n", &INITCONEXION, 10},
      {"INITCONEXION 70000\n", &INITCONEXION, 4464},
      {"AVISOF -3\nfondo 1\n", &AVISOF, -3},
      {"NTAR 10\n", &ntar, 10},
      {"DIRECTO\n", &directvideo, 1},
      {"DIRECTO\nBIOS 5\n", &directvideo, 0},
      {"FICHEROS 1\n", &IMPUESTO, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cfg);
    entornoprueba e;
    // A start value other than 0 and 14 tells the cases apart: 7 at the end means the line was
    // ignored, 0 means that abc was really stored as a number.
    TEXTO = 7;
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    EXPECT_EQ(c.esperado, *c.ajuste);
  }
}

// Point and comma both serve as the decimal mark, and the word nan is stored as 0. The expected
// prices are exact in binary, so they can be compared without a tolerance.
TEST(comandoconfig, StepPriceTakesThePointOrTheComma) {
  struct {
    const char* cfg;
    float esperado;
  } casos[] = {{"PRECIOPASO 6,5\n", 6.5f},
               {"PRECIOPASO 7.25\n", 7.25f},
               {"PRECIOPASO nan\n", 0.0f},
               {"PRECIOPASO 5,25  # pesetas\n", 5.25f}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cfg);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    EXPECT_EQ(c.esperado, PRECIOPASO);
  }
}

static const char* const tiposlocal =
    "+TARIFAS\nN LU-DO 00:00 24:00\n+FINTARIFAS\n"
    "+TIPOS\nLocal 1 2\n+FINTIPOS\n";

TEST(lineaconfig, SectionsTakeTheirLinesByPrecedence) {
  {
    entornoprueba e;
    SCOPED_TRACE("a keyword without '+' inside a section is a line of that section");
    // FINTARIFAS without '+' does not close the section but becomes a band, its name cut to four
    // characters and its day word missing, hence no days. P MA is then a band too, which gives
    // three tariffs: N, FINT and P.
    EXPECT_EQ(-1, leeconfigprueba(e, "+TARIFAS\nN LU 08:00 14:00\nFINTARIFAS\nP MA\n"));
    EXPECT_EQ(3, nbandas);
    EXPECT_STREQ("FINT", bandas[1].tarifa);
    EXPECT_EQ(0, bandas[1].dias);
    EXPECT_EQ(3, ntar);
    EXPECT_EQ(1, entarifas);
  }
  {
    entornoprueba e;
    SCOPED_TRACE("TARIFAS comes before TIPOS while both are open");
    // If TIPOS took N LU, the reading would end in an error, since no tariff exists yet. Once
    // TARIFAS closes, TIPOS is still open and takes the Local line.
    EXPECT_EQ(-1, leeconfigprueba(e, "+TIPOS\n+TARIFAS\nN LU\n+FINTARIFAS\nLocal 1 2\n"));
    EXPECT_EQ(1, nbandas);
    EXPECT_EQ(1, ntipos);
  }
  {
    entornoprueba e;
    SCOPED_TRACE("after a header, holidays and blank-led '-' lines are BBS entries");
    // The header opens the BBS list, which goes before the holidays, so 12/91 8 becomes a name. A
    // header needs its '-' in the first column; with blanks before it the line is an entry. In the
    // sorted directory '-' comes before '1', which is why the last line is found first.
    EXPECT_EQ(-1, leeconfigprueba(e, std::string(tiposlocal) + "-Local\n+FESTIVOS\n12/91 8\n  -raro\n"));
    EXPECT_EQ(0, nfestivos);
    ASSERT_EQ(2, nbbs);
    EXPECT_STREQ("-raro", directorio[0]->nombre);
    EXPECT_STREQ("12/91 8", directorio[1]->nombre);
    EXPECT_EQ(1, enbbs);
  }
  {
    entornoprueba e;
    SCOPED_TRACE("sections given twice add up, and the header's comment is cut");
    // Types are numbered from 0 in the order they are defined, across both sections: Local is 0
    // and Lejos 1, the type that B takes from its header.
    std::string cfg = std::string(tiposlocal) + "+TIPOS\nLejos 3 4\n+FINTIPOS\n-Lejos  # x\nB\n";
    EXPECT_EQ(-1, leeconfigprueba(e, cfg));
    EXPECT_EQ(2, ntipos);
    ASSERT_EQ(1, nbbs);
    EXPECT_EQ(1, directorio[0]->tipo);
  }
  {
    entornoprueba e;
    SCOPED_TRACE("a closed holiday section gives keyword lines back");
    EXPECT_EQ(-1, leeconfigprueba(e, "+FESTIVOS\n12/91 8\n+FINFESTIVOS\nSYSOP Ana\n"));
    EXPECT_EQ(1, nfestivos);
    EXPECT_STREQ("Ana", SYSOP);
  }
  {
    entornoprueba e;
    SCOPED_TRACE("an empty file");
    EXPECT_EQ(-1, leeconfigprueba(e, ""));
    EXPECT_EQ(0, nbbs + nbandas + ntipos + ntar + nfestivos);
  }
}

// The underscore shows which case the comparison folds to: it comes after Z but before a, so it
// ends up last only when letters are compared as capitals.
TEST(leeconfig, SortsTheDirectoryByNameWithoutCase) {
  entornoprueba e;
  EXPECT_EQ(-1, leeconfigprueba(e, std::string(tiposlocal) + "-Local\nZeta\nalfa\n_otra\nBeta\n"));
  ASSERT_EQ(4, nbbs);
  const char* orden[] = {"alfa", "Beta", "Zeta", "_otra"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(orden[i], directorio[static_cast<std::size_t>(i)]->nombre);
}

// The five lines give five pauses: the empty line, the comment and the blank line count like the
// others. With dvpresente at 0 no call at all may be made.
TEST(leeconfig, GivesUpTheTimeSliceAfterEveryLine) {
  for (int presente : {0, 1}) {
    SCOPED_TRACE(presente);
    entornoprueba e;
    e.dv.respuesta = 0x0200;
    dvpresente = static_cast<uint8_t>(presente);
    EXPECT_EQ(-1, leeconfigprueba(e, "SYSOP a\n\n# nota\n  \n+TIPOS\n"));
    EXPECT_EQ(presente ? 5 : 0, e.dv.pausas());
    if (!presente) {
      EXPECT_TRUE(e.dv.llamadas.empty());
    }
  }
}

// The message shows the line as far as it was already cut: without its '+', its leading blanks and
// its comment, but with the blanks that stood before the '#'. Types are matched with their case,
// so -local does not find Local. Repeated names still use up room in the tables of bands, types
// and BBS, while a tariff letter seen before takes no new place: after NTAR 8, A and B make ten,
// the second A adds nothing and C is refused. A LOG value is measured even when an earlier one
// wins.
TEST(leeconfig, ErrorsEndTheRunAtTheOffendingLine) {
  // One character more than a BBS name may have.
  const std::string bbs36(36, 'b');
  struct {
    std::string cfg;
    std::string error;
  } casos[] = {
      {"SYSOP a\n-Local\n",
       "ERROR en NIVARO.CFG: Tipo de llamada no definido.\r\n-Local\r\n(linea 2 de NIVARO.CFG)\r\n"},
      {std::string(tiposlocal) + "-local # otro\n",
       "ERROR en NIVARO.CFG: Tipo de llamada no definido.\r\n-local \r\n(linea 7 de NIVARO.CFG)\r\n"},
      {"DIRECC 2:341/20\n",
       "ERROR en NIVARO.CFG: Comando desconocido\r\nDIRECC 2:341/20\r\n(linea 1 de NIVARO.CFG)\r\n"},
      {"  -Local\n", "ERROR en NIVARO.CFG: Comando desconocido\r\n-Local\r\n(linea 1 de NIVARO.CFG)\r\n"},
      // Comments and empty lines count: the number is the line an editor shows.
      {"# nota\n\n \t\nSYSOP a\nCOLOR 3 # x\n",
       "ERROR en NIVARO.CFG: Comando desconocido\r\nCOLOR 3 \r\n(linea 5 de NIVARO.CFG)\r\n"},
      {"+ Otro valor # x\n", "ERROR en NIVARO.CFG: Comando desconocido\r\n Otro valor \r\n(linea 1 de NIVARO.CFG)\r\n"},
      {"+TARIFAS\nN LU 12:61 14:00\n",
       "ERROR en NIVARO.CFG: Hora de inicio de tarifa erronea.\r\nN LU 12:61 14:00\r\n(linea 2 de NIVARO.CFG)\r\n"},
      {"+TARIFAS\nN LU 08:00 25:00\n",
       "ERROR en NIVARO.CFG: Hora de fin de tarifa erronea.\r\nN LU 08:00 25:00\r\n(linea 2 de NIVARO.CFG)\r\n"},
      {"+TARIFAS\n" + repite("N LU\n", 100) + "P MA\n",
       "ERROR en NIVARO.CFG: Demasiados apuntes de tarifas.\r\nP MA\r\n(linea 102 de NIVARO.CFG)\r\n"},
      {"+TIPOS\nLocal 1 2\n", "ERROR: No se ha definido el numero de tarifas.\r\n(linea 2 de NIVARO.CFG)\r\n"},
      {"NTAR 1\n+TIPOS\nLocal   \n",
       "ERROR: Datos no definidos para tipo de llamada: Local\r\n(linea 3 de NIVARO.CFG)\r\n"},
      {"NTAR 11\n", "ERROR en NIVARO.CFG: Demasiadas tarifas.\r\nNTAR 11\r\n(linea 1 de NIVARO.CFG)\r\n"},
      {"+NTAR -1\n", "ERROR en NIVARO.CFG: Demasiadas tarifas.\r\nNTAR -1\r\n(linea 1 de NIVARO.CFG)\r\n"},
      {"NTAR 8\n+TARIFAS\nA LU\nB LU\nA MA\nC LU\n",
       "ERROR en NIVARO.CFG: Demasiadas tarifas.\r\nC LU\r\n(linea 6 de NIVARO.CFG)\r\n"},
      {"+TARIFAS\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nJ\nK\n",
       "ERROR en NIVARO.CFG: Demasiadas tarifas.\r\nK\r\n(linea 13 de NIVARO.CFG)\r\n"},
      {"NTAR 1\n+TIPOS\n" + repite("T 1 2\n", 20) + "U 1 2\n",
       "ERROR en NIVARO.CFG: Demasiados tipos de llamada.\r\nU 1 2\r\n(linea 23 de NIVARO.CFG)\r\n"},
      {std::string(tiposlocal) + "-Local\n" + repite("B\n", 500) + "C, x\n",
       "ERROR en NIVARO.CFG: Demasiadas BBS.\r\nC, x\r\n(linea 508 de NIVARO.CFG)\r\n"},
      {std::string(tiposlocal) + "-Local\n" + bbs36 + " ,g\n",
       "ERROR en NIVARO.CFG: Nombre de BBS demasiado largo.\r\n" + bbs36 + " ,g\r\n(linea 8 de NIVARO.CFG)\r\n"},
      {"+ SISTEMA " + std::string(36, 's') + "\n",
       "ERROR en NIVARO.CFG: Valor demasiado largo.\r\n SISTEMA " + std::string(36, 's') + "\r\n"
           "(linea 1 de NIVARO.CFG)\r\n"},
      {"DIRECCI " + std::string(30, '1') + "\n",
       "ERROR en NIVARO.CFG: Valor demasiado largo.\r\nDIRECCI " + std::string(30, '1') + "\r\n"
           "(linea 1 de NIVARO.CFG)\r\n"},
      {"LOG a\nLOG " + std::string(72, 'l') + "\n",
       "ERROR en NIVARO.CFG: Valor demasiado largo.\r\nLOG " + std::string(72, 'l') + "\r\n"
           "(linea 2 de NIVARO.CFG)\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.error);
    entornoprueba e;
    EXPECT_EQ(CODIGOERROR, leeconfigprueba(e, c.cfg));
    // The whole text is compared, so a second message or a wrong line number fails the case as
    // well.
    EXPECT_EQ(c.error, e.vista.error);
  }
}

// Dated rates in any order and either year form, kept in order of their days; of two for one day the
// later line stays after the earlier. A '%' apart from the number is passed over; another second word
// that is no date leaves the line undated, as before.
TEST(comandoconfig, DatedTaxRatesAreKeptByTheirDays) {
  struct {
    const char* cfg;
    int16_t undated;
    std::vector<tasarec> dated;
  } casos[] = {
      {"IMPUESTO 15 1/8/92\nIMPUESTO 12\n+impuesto 13% 01/01/1992 # desde enero\n",
       12,
       {{19920101, 13, 3}, {19920801, 15, 1}}},
      {"IMPUESTO 16 1/1/00\nIMPUESTO 7 31/12/99\nIMPUESTO 8 29/2/2000\n", 0,
       {{19991231, 7, 2}, {20000101, 16, 1}, {20000229, 8, 3}}},
      {"IMPUESTO 14 1/1/92\nIMPUESTO 13 01/01/92\n", 0, {{19920101, 14, 1}, {19920101, 13, 2}}},
      {"IMPUESTO 12 %\nIMPUESTO 6 mas\n", 6, {}},
      {"IMPUESTO 12 %\nIMPUESTO 13 % 1/1/92\n", 12, {{19920101, 13, 2}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cfg);
    entornoprueba e;
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    EXPECT_EQ(c.undated, IMPUESTO);
    // Stops the test on a different count, because the loop below relies on both lists being
    // equally long.
    ASSERT_EQ(c.dated.size(), static_cast<std::size_t>(ntasasiva));
    for (std::size_t i = 0; i < c.dated.size(); ++i) {
      EXPECT_EQ(c.dated[i].desde, tasasiva[i].desde);
      EXPECT_EQ(c.dated[i].tasa, tasasiva[i].tasa);
      EXPECT_EQ(c.dated[i].linea, tasasiva[i].linea);
    }
  }
}

// A rate whose day cannot be read would bill a whole period at another rate: the file is refused.
TEST(comandoconfig, UnreadableTaxDateRefusesTheFile) {
  // Covers days the calendar lacks (29/2/91, as 1991 is no leap year), years outside 1980 to 2079
  // or with three digits, a three-digit day, a missing year, other separators, and a word left
  // over after a good date.
  for (const char* valor : {"13 1/13/92", "13 31/4/92", "13 29/2/91", "13 0/1/92", "13 1-1-92", "13 1/1/192",
                            "13 1/1/1979", "13 1/1/2080", "13 1/1/92 x", "13 001/1/92", "13 1/1", "13 % 1/1/92 x"}) {
    SCOPED_TRACE(valor);
    entornoprueba e;
    EXPECT_EQ(CODIGOERROR, leeconfigprueba(e, std::string("SYSOP a\nIMPUESTO ") + valor + "\n"));
    EXPECT_EQ(std::string("ERROR en NIVARO.CFG: Fecha de IMPUESTO erronea.\r\nIMPUESTO ") + valor +
                  "\r\n(linea 2 de NIVARO.CFG)\r\n",
              e.vista.error);
  }
  entornoprueba e;
  // The table holds 16 dated rates. Lines for the same day are not merged, so the seventeenth is
  // refused although it says nothing new.
  EXPECT_EQ(CODIGOERROR, leeconfigprueba(e, repite("IMPUESTO 13 1/1/92\n", 17)));
  EXPECT_EQ("ERROR en NIVARO.CFG: Demasiados IMPUESTO con fecha.\r\nIMPUESTO 13 1/1/92\r\n"
            "(linea 17 de NIVARO.CFG)\r\n",
            e.vista.error);
}

// A cut file name would put the rows or the page somewhere else than the sysop said.
TEST(comandoconfig, CsvAndHtmlNamesBeyondTheirRoomAreRefused) {
  struct {
    const char* clave;
    const char* ajuste;
  } casos[] = {{"CSV", CSV}, {"HTML", HTML}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.clave);
    {
      // This block ends the first environment before the next one is built below, so the two
      // readings do not overlap.
      entornoprueba e;
      EXPECT_EQ(-1, leeconfigprueba(e, std::string(c.clave) + " " + std::string(71, 'f') + "\n"));
      EXPECT_EQ(std::string(71, 'f'), c.ajuste);
    }
    const std::string linea = std::string(c.clave) + " " + std::string(72, 'f');
    entornoprueba e;
    EXPECT_EQ(CODIGOERROR, leeconfigprueba(e, linea + "\n"));
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the message and leaves its line number open.
    EXPECT_EQ(0u, e.vista.error.rfind("ERROR en NIVARO.CFG: Valor demasiado largo.\r\n" + linea + "\r\n", 0));
  }
}

// Each value is one character shorter than its array, which leaves room for the NUL: 79 of 80, 29
// of 30, 71 of 72.
TEST(leeconfig, ValuesUpToTheirCapacityAreTaken) {
  entornoprueba e;
  std::string cfg = "SYSOP " + std::string(79, 's') + "\nAREA " + std::string(29, 'a') + "\nNETMAIL " +
                    std::string(71, 'n') + "\n" + tiposlocal + "-Local\n" + std::string(35, 'b') + "\n";
  EXPECT_EQ(-1, leeconfigprueba(e, cfg));
  EXPECT_EQ(std::string(79, 's'), SYSOP);
  EXPECT_EQ(std::string(29, 'a'), AREA);
  EXPECT_EQ(std::string(71, 'n'), NETMAIL);
  ASSERT_EQ(1, nbbs);
  EXPECT_EQ(std::string(35, 'b'), directorio[0]->nombre);
}

// The three steps share one folder and depend on their order: the missing file has to be tried
// before nivaro.cfg is written, and the last step overwrites the good file with a faulty one. On
// stderr the lines end in a plain line feed, not in the CR and LF that the tests inside the
// process see.
TEST(leeconfig, RealProgramFindsItsFileWithoutRegardToCase) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  {
    SCOPED_TRACE("missing file");
    resultado r = ejecutanivaro(d, {});
    EXPECT_EQ(255, r.codigo);
    EXPECT_EQ("\r\n\nNIVARO.CFG no encontrado.\n", r.error);  // no bells into a file
  }
  {
    SCOPED_TRACE("lower-case name");
    escribefichero(d + "/nivaro.cfg", "SYSOP Ana\r\nLOG fd.log\r\n");
    escribefichero(d + "/fd.log", "");
    resultado r = ejecutanivaro(d, {});
    EXPECT_EQ(1, r.codigo);
    EXPECT_EQ("", r.error);
  }
  {
    SCOPED_TRACE("an error line as plain text on stderr");
    escribefichero(d + "/nivaro.cfg", "SYSOP Ana\r\nCOLOR 3\r\n");
    resultado r = ejecutanivaro(d, {});
    EXPECT_EQ(CODIGOERROR, r.codigo);
    EXPECT_EQ("ERROR en NIVARO.CFG: Comando desconocido\nCOLOR 3\n(linea 2 de NIVARO.CFG)\n", r.error);
  }
  // A folder can be removed only when it is empty, so the files go first.
  std::remove((d + "/nivaro.cfg").c_str());
  std::remove((d + "/fd.log").c_str());
  std::remove(d.c_str());
}

// A NIVARO.CFG saved by a Linux editor is UTF-8: its names are read into code page 437, so that they
// match the mailer's log; a file of code page 437, or of ASCII only, is read as it stands.
TEST(leeconfig, UtfEightFileIsReadIntoCodePage437) {
  const std::string seccion = "NTAR 1\nTIPOS\nLocal 1 60\n+FINTIPOS\n-Local\n";
  struct {
    const char* caso;
    std::string cfg;
    // Expected names are split after \xA4 when an a follows, because the compiler would otherwise
    // read that letter as one more hexadecimal digit.
    std::string nombre;  // of the one BBS, in code page 437
    std::string aviso;
  } casos[] = {
      {"accents and ñ", seccion + "Peñíscola Centro\n", "Pe\xA4\xA1scola Centro", ""},
      {"a byte-order mark at the start", "\xEF\xBB\xBF" + seccion + "Caña\n", "Ca\xA4" "a", ""},
      {"a character the PC has not got", seccion + "Euro € BBS\n", "Euro ? BBS",
       "AVISO: linea 6 de NIVARO.CFG: caracter sin equivalente en CP437\r\n"},
      {"code page 437 as it was", seccion + "Pe\xA4iscola\n", "Pe\xA4iscola", ""},
      {"code page 437 that looks like UTF-8 in one place", seccion + "Pe\xC3\xB1" "a \xA4\n", "Pe\xC3\xB1" "a \xA4", ""},
      // Each line is read as what it is: a DOS file given new lines in a UTF-8 editor holds both.
      {"UTF-8 beside a line of code page 437", "SYSOP Pe\xA4" "a\n" + seccion + "Peñíscola Centro\n",
       "Pe\xA4\xA1scola Centro", ""},
      {"a byte-order mark before code page 437", "\xEF\xBB\xBF" + seccion + "Pe\xA4iscola\n", "Pe\xA4iscola", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    // A character without an equivalent becomes a single '?' and a warning, and the reading goes
    // on to the end.
    EXPECT_EQ(-1, leeconfigprueba(e, c.cfg));
    ASSERT_EQ(1, nbbs);
    EXPECT_EQ(c.nombre, directorio[0]->nombre);
    // Compared in every case, so a warning where none belongs fails too.
    EXPECT_EQ(c.aviso, e.vista.error);
  }
}

// The file names of a UTF-8 NIVARO.CFG are opened by the bytes written there, as -Log is: Linux
// keeps año.log under those bytes. The names of the BBS are still read into code page 437.
TEST(leeconfig, FileNamesOfAUtfEightFileKeepTheirBytes) {
  // The same letter ends up in two forms within one reading: ñ stays C3 B1 in LOG, COSTES,
  // COSTE_MES and NETMAIL, and becomes A4 in SISTEMA and in the directory.
  entornoprueba e;
  EXPECT_EQ(-1, leeconfigprueba(e, "\xEF\xBB\xBFLOG año.log\n+COSTES costes-año.txt\nCOSTE_MES meses-año.txt\n"
                                   "NETMAIL correo\\año\\\nSISTEMA La Peña\nNTAR 1\nTIPOS\nLocal 1 60\n+FINTIPOS\n"
                                   "-Local\nPeña\n"));
  EXPECT_STREQ("a\xC3\xB1o.log", LOG);
  EXPECT_STREQ("costes-a\xC3\xB1o.txt", COSTES);
  EXPECT_STREQ("meses-a\xC3\xB1o.txt", COSTE_MES);
  EXPECT_STREQ("correo\\a\xC3\xB1o\\", NETMAIL);
  EXPECT_STREQ("La Pe\xA4" "a", SISTEMA);
  ASSERT_EQ(1, nbbs);
  EXPECT_STREQ("Pe\xA4" "a", directorio[0]->nombre);
}

// The length limits count the characters of code page 437: a name of 35 accented letters fits.
TEST(leeconfig, UtfEightNamesAreMeasuredInCodePage437) {
  entornoprueba e;
  std::string nombre;
  // Each ñ takes two bytes in UTF-8, so the name is 70 bytes long in the file and 35 after
  // conversion; measured before the conversion it would be refused.
  for (int i = 0; i < 35; ++i) nombre += "ñ";
  EXPECT_EQ(-1, leeconfigprueba(e, "NTAR 1\nTIPOS\nLocal 1 60\n+FINTIPOS\n-Local\n" + nombre + "\n"));
  ASSERT_EQ(1, nbbs);
  EXPECT_EQ(std::string(35, '\xA4'), directorio[0]->nombre);
}

// The settings file holds the name in UTF-8 and the log holds it in code page 437, so the call
// finds its BBS only if the name was converted on reading.
TEST(leeconfig, RealProgramMatchesUtfEightNamesWithTheLog) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  escribefichero(d + "/NIVARO.CFG",
                 "LOG FD.LOG\nCOSTES COSTES.TXT\nPRECIOPASO 10\nTARIFAS\nR LU-DO 00:00 23:59\n+FINTARIFAS\n"
                 "TIPOS\nLocal 5 60\n+FINTIPOS\n-Local\nPeñíscola BBS\n");
  escribefichero(d + "/FD.LOG",
                 "----------  Thu 05 Sep 91, mailer 2.02\n"
                 "+ 10:00:00  Calling Pe\xA4\xA1scola BBS, 2:341/9\n= 10:00:00  CONNECT 2400\n$ 10:00:00  Sesion, 1:00\n");
  resultado r = ejecutanivaro(d, {});
  EXPECT_EQ(1, r.codigo);
  EXPECT_EQ("", r.error);
  // Looks only for the row of this call, with the name in the bytes of the log; the rest of the
  // report is not checked.
  EXPECT_NE(std::string::npos,
            leefichero(d + "/COSTES.TXT").find(" 05/09/91  10:00:00  Pe\xA4\xA1scola BBS                0         0    1:00    15.00\r\n"));
}
