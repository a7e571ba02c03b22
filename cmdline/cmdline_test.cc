#include "cmdline/cmdline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/programa.h"

static const char* const ayuda =
    "\r\nParametros:\r\n"
    "  ?                       Esta pantalla de ayuda.\r\n"
    "  -Log <FD log>           Nombre completo del log del FD\r\n"
    "  -Ini <fecha inicio>     Fecha desde la que comienza el calculo\r\n"
    "  -Fin <fecha fin>        Fecha en la que termina el calculo\r\n"
    "  -BBS <nombre bbs>       Procesar solo la llamadas a esa BBS\r\n"
    "  -GRP <grupo>            Procesar solo las llamadas a ese grupo\r\n"
    "  -Pantalla               Solo en pantalla: no escribe informes ni mensajes\r\n"
    "  -Comprueba              Revisar el NIVARO.CFG y mostrar las tarifas\r\n\n"
    "Formato de las fechas: dd/mm/aa\r\n"
    "Identificador de grupo: Longitud 1 caracter\r\n";

// The help text as -h and --help print it on standard output: the same lines without their CR.
static std::string ayudallana() {
  std::string t;
  for (const char* p = ayuda; *p; ++p)
    if (*p != '\r') t += *p;
  return t;
}
static const char* const version = "nivaro 1.2B3\nControl del coste de las llamadas de un nodo FidoNet\n";

// Runs leeparametros on the arguments after the program name; returns the exit code, -1 when it returned.
static int lee(entornoprueba& e, std::vector<std::string> args) {
  args.insert(args.begin(), "nivaro");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return e.codigosalida([&] { leeparametros(static_cast<int>(args.size()), argv.data()); });
}

TEST(normalizafecha, RewritesValidDatesAsDdMmYy) {
  struct {
    const char* texto;
    int valida;
    const char* resultado;
  } casos[] = {
      {"5/9/91", 1, "05/09/91"},   {"5-9-91", 1, "05/09/91"},     {"05\\09\\91", 1, "05/09/91"},
      {"31/02/91", 0, "31/02/91"}, {"1/12-99/x", 1, "01/12/99"},  {"5/9/1991", 1, "05/09/91"},
      {"5/9", 0, "5/9"},           {"5/9/", 0, "5/9/"},           {"5//91", 0, "5//91"},
      {"0/9/91", 0, "0/9/91"},     {"32/9/91", 0, "32/9/91"},     {"5/13/91", 0, "5/13/91"},
      {"5/9/00", 1, "05/09/00"},     {"65541/9/91", 1, "05/09/91"},  // the day is kept in 16 bits
      // Years of one or two digits by the rule, or four from 1980 to 2079; days the month has.
      {"1/1/0", 1, "01/01/00"},    {"1/1/2000", 1, "01/01/00"},   {"31/12/1980", 1, "31/12/80"},
      {"1/1/2079", 1, "01/01/79"}, {"1/1/1979", 0, "1/1/1979"},   {"1/1/2080", 0, "1/1/2080"},
      {"1/1/123", 0, "1/1/123"},   {"1/1/20000", 0, "1/1/20000"}, {"29/2/99", 0, "29/2/99"},
      {"29/2/00", 1, "29/02/00"},  {"29/2/1996", 1, "29/02/96"},  {"31/4/91", 0, "31/4/91"},
      {"30/4/91", 1, "30/04/91"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%s", c.texto);
    EXPECT_EQ(c.valida, normalizafecha(fecha));
    EXPECT_STREQ(c.resultado, fecha);
  }
}

TEST(leeparametros, OptionsFillTheSettings) {
  struct {
    std::vector<std::string> args;
    const char *ini, *fin, *bbs;
    char grupo;
    const char* log;
  } casos[] = {
      {{}, "", "", "", 0, ""},
      {{"-ini", "05\\09\\91", "-FINAL", "7-10-91"}, "05/09/91", "07/10/91", "", 0, ""},
      {{"-Ini", "5/9/91", "-Ini", "6/9/91"}, "06/09/91", "", "", 0, ""},  // the later one counts
      {{"-Ini", "0005/0009/1991"}, "05/09/91", "", "", 0, ""},           // longer than dd/mm/yy
      {{"-BBS", "-Fin"}, "", "", "-FIN", 0, ""},
      {{"-bbs", "Club \xA4o\xF1" "a"}, "", "", "CLUB \xA4O\xF1" "A", 0, ""},  // only a to z change
      {{"-BBS", std::string(40, 'x')}, "", "", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 0, ""},
      {{"-GRP", "abc"}, "", "", "", 'a', ""},
      {{"-Logfile", "c:\\fd\\x.log"}, "", "", "", 0, "C:\\FD\\X.LOG"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " + c.args[1]);
    entornoprueba e;
    EXPECT_EQ(-1, lee(e, c.args));
    EXPECT_STREQ(c.ini, fechaini);
    EXPECT_STREQ(c.fin, fechafin);
    EXPECT_STREQ(c.bbs, filtrobbs);
    EXPECT_EQ(c.grupo, filtrogrupo);
    EXPECT_STREQ(c.log, LOG);
    EXPECT_EQ("", e.vista.normal + e.vista.error);
  }
}

// A -BBS typed in a UTF-8 terminal is read into code page 437, as a UTF-8 NIVARO.CFG is; bytes that
// are no UTF-8 are code page 437 already. The value as typed is kept for the run's warnings.
TEST(leeparametros, BbsOfTheTerminalInCodePage437) {
  struct {
    const char *valor, *filtro, *tecleada;
  } casos[] = {
      {"La Pe\xC3\xB1" "a Fidonet", "LA PE\xA4" "A FIDONET", "La Pe\xA4" "a Fidonet"},  // UTF-8
      {"La Pe\xA4" "a Fidonet", "LA PE\xA4" "A FIDONET", "La Pe\xA4" "a Fidonet"},      // code page 437
      {"Caf\xC3\xA9 \xE2\x82\xAC", "CAF\x82 ?", "Caf\x82 ?"},                        // no euro sign in it
      {"Club", "CLUB", "Club"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    entornoprueba e;
    EXPECT_EQ(-1, lee(e, {"-BBS", c.valor}));
    EXPECT_STREQ(c.filtro, filtrobbs);
    EXPECT_STREQ(c.tecleada, bbstecleada);
  }
}

TEST(leeparametros, EveryErrorEndsWithTheErrorCodeAndTheHelpWithOne) {
  struct {
    std::vector<std::string> args;
    const char* mensaje;
    bool conayuda;
    int codigo = CODIGOERROR;
  } casos[] = {
      {{"?"}, "", true, 1},
      {{"?help", "-Ini", "x"}, "", true, 1},
      {{"x.log"}, "\r\nERROR en parametro: x.log\r\n", true},
      {{"-GRP", "a", "?"}, "\r\nERROR en parametro: ?\r\n", true},
      {{"-Ini", "-Fin", "01/01/91"}, "\r\nError en parametro: -Ini\r\n", true},
      {{"-inicio"}, "\r\nError en parametro: -inicio\r\n", true},
      {{"-Ini", "5/9/2080"}, "Error en parametro: \"-Ini 5/9/2080\". Fecha de inicio erronea.\r\n", false},
      {{"-Ini", "1/1/00", "-Fin", "31/12/99"}, "Error en parametro: la fecha de inicio es posterior a la final.\r\n",
       false},
      {{"-Fin", "x"}, "Error en parametro: -Fin\r\n", true},
      {{"-Fin", "5/9"}, "Error en parametro: \"-Fin 5/9\". Fecha de fin erronea.\r\n", false},
      {{"-BBS"}, "Error en parametro: -BBS\r\n", true},
      {{"-Grp"}, "Error en parametro: -Grp\r\n", true},
      {{"-log"}, "Error en parametro: -log\r\n", true},
      {{"-Log", std::string(72, 'a')}, "Error en parametro: -Log\r\n", true},
      {{"-In", "5/9/91"}, "Error en parametro:  -In\r\n", true},
      {{"-"}, "Error en parametro:  -\r\n", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args[0]);
    entornoprueba e;
    EXPECT_EQ(c.codigo, lee(e, c.args));
    EXPECT_EQ(c.mensaje, e.vista.error);
    EXPECT_EQ(c.conayuda ? ayuda : "", e.vista.normal);
  }
}

// -Pantalla, by its first three letters, takes no value; as the value of another option it is that
// option's value.
TEST(leeparametros, ScreenOnlyRunTakesNoValue) {
  struct {
    std::vector<std::string> args;
    bool solo;
    const char* bbs;
    const char* ini;
  } casos[] = {
      {{"-Pantalla"}, true, "", ""},
      {{"-pan", "-Ini", "5/9/91"}, true, "", "05/09/91"},
      {{"-Ini", "5/9/91", "-PANTALLAZO"}, true, "", "05/09/91"},
      {{"-BBS", "-Pantalla"}, false, "-PANTALLA", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args[0]);
    entornoprueba e;
    EXPECT_EQ(-1, lee(e, c.args));
    EXPECT_EQ(c.solo, solopantalla);
    EXPECT_STREQ(c.bbs, filtrobbs);
    EXPECT_STREQ(c.ini, fechaini);
  }
}

// -Comprueba takes no value either, and main asks for it before leeparametros reads the line: both
// must read the arguments alike, so that a value that looks like it is still a value.
TEST(pidecomprobacion, ReadsTheArgumentsAsLeeparametrosDoes) {
  struct {
    std::vector<std::string> args;
    bool pide;
  } casos[] = {
      {{"-Comprueba"}, true},
      {{"-com"}, true},
      {{"-Log", "FD.LOG", "-Pan", "-COMPROBAR"}, true},
      {{"-BBS", "-Comprueba"}, false},  // the BBS filter -COMPRUEBA
      {{"-Ini", "-Com"}, false},        // the value of -Ini, refused there
      {{"-Co"}, false},
      {{}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "nivaro");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(c.pide, pidecomprobacion(static_cast<int>(args.size()), argv.data()));
    entornoprueba e;
    if (lee(e, c.args) == -1) {
      EXPECT_EQ(c.pide, comprobacion);
    }
  }
}

TEST(leeparametros, LongestLogNameIsKept) {
  entornoprueba e;
  EXPECT_EQ(-1, lee(e, {"-Log", std::string(71, 'a')}));
  EXPECT_EQ(std::string(71, 'A'), LOG);
}

TEST(muestraayuda, WritesInTheColoursInForce) {
  entornoprueba e;
  e.con.colortexto(14);
  e.con.colorfondo(1);
  muestraayuda();
  EXPECT_EQ("Parametros:" + std::string(69, ' '), e.fila(2));
  EXPECT_EQ(0x1E, e.con.en(1, 2).atributo);
}

TEST(leeparametros, RealProgramSendsErrorsToStderrAndTheHelpToStdout) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  resultado r = ejecutanivaro(carpeta, {"-x"});
  EXPECT_EQ(CODIGOERROR, r.codigo);
  EXPECT_EQ("Error en parametro:  -x\n", r.error);
  EXPECT_EQ(0u, r.salida.find("\nParametros:\n  ?  "));
}

TEST(textoinformativo, FirstHelpOrVersionArgumentCountsWhereverItStands) {
  struct {
    std::vector<std::string> args;
    std::string texto;  // empty: none is asked for
  } casos[] = {
      {{}, ""},
      {{"-h"}, ayudallana()},
      {{"-Ini", "5/9/91", "--help"}, ayudallana()},
      {{"--version"}, version},
      {{"-x", "--version", "-h"}, version},
      {{"-BBS", "-h", "--version"}, ayudallana()},  // even where an option would take it as its value
      {{"?"}, ""},                                   // leeparametros answers '?' as it always did
      {{"-help"}, ""},
      {{"--Help"}, ""},
      {{"-H"}, ""},
      {{"--versions"}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "nivaro");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* t = textoinformativo(static_cast<int>(args.size()), argv.data());
    EXPECT_EQ(c.texto, t ? t : "");
  }
}

// Through the real program, in a folder without NIVARO.CFG: what is asked for is answered before the
// configuration is looked for, which would end the run with 255.
TEST(textoinformativo, RealProgramAnswersOnStdoutWithItsExitCode) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  struct {
    std::vector<std::string> args;
    int codigo;
    std::string salida, error;
  } casos[] = {
      {{"-h"}, 0, ayudallana(), ""},
      {{"--help"}, 0, ayudallana(), ""},
      {{"-GRP", "a", "-Ini", "5/9/91", "--help"}, 0, ayudallana(), ""},
      {{"-x", "-h"}, 0, ayudallana(), ""},  // an earlier error is not reached
      {{"--version"}, 0, version, ""},
      {{"-Log", "FD.LOG", "--version", "-Fin"}, 0, version, ""},
      {{"?", "--version"}, 0, version, ""},
      {{"?"}, 1, ayudallana(), ""},
      {{"?", "-Ini", "x"}, 1, ayudallana(), ""},
      {{"-help"}, CODIGOERROR, ayudallana(), "Error en parametro:  -help\n"},
      {{"-Ini", "5/9/91", "?"}, CODIGOERROR, ayudallana(), "\nERROR en parametro: ?\n"},
  };
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args[0] + " ... " + c.args.back());
    resultado r = ejecutanivaro(carpeta, c.args);
    EXPECT_EQ(c.codigo, r.codigo);
    EXPECT_EQ(c.salida, r.salida);
    EXPECT_EQ(c.error, r.error);
  }
}

TEST(textoinformativo, RealProgramFailsWhenItCannotWriteTheText) {
  const char* bin = std::getenv("NIVARO_BIN");
  if (!bin) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  if (!existefichero("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const char* opcion : {"--help", "--version"}) {
    SCOPED_TRACE(opcion);
    int estado = std::system((std::string("'") + bin + "' " + opcion + " >/dev/full 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(CODIGOERROR, WEXITSTATUS(estado));
  }
}
