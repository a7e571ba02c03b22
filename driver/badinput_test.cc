// The real program on bad input: every fatal error ends with its message and exit code, and leaves
// every file as it was before the run: nothing lost, nothing half written.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "screen/salida.h"
#include "testing/programa.h"

namespace {

// One call of a minute, to Club Norte at 15.00 with the node below.
std::string llamada(const std::string& hora, const std::string& bbs = "Club Norte", const std::string& direccion = "2:341/20") {
  return "+ " + hora + "  Calling " + bbs + ", " + direccion + "\n= " + hora + "  CONNECT 2400\n$ " + hora + "  Sesion, 1:00\n";
}
std::string lineaclub(const std::string& hora) {
  return " 05/09/91  " + hora + "  Club Norte                   0         0    1:00    15.00\r\n";
}

const std::string jueves = "----------  Thu 05 Sep 91, mailer 2.02\n";
const std::string unallamada = jueves + llamada("10:00:00");

// Every keyword line before the first call-type header; '+' lines appended later override them.
const std::string nodo =
    "DIRECCION 2:341/20\n"
    "SYSOP Ana\n"
    "NETMAIL MAIL\\\n"
    "COSTES COSTES.TXT\n"
    "LOG FD.LOG\n"
    "PRECIOPASO 10\n"
    "TARIFAS\n"
    "R LU-DO 00:00 23:59\n"
    "+FINTARIFAS\n"
    "TIPOS\n"
    "Local 5 60\n"
    "+FINTIPOS\n"
    "-Local\n"
    "Club Norte\n";
const std::string tipos = "NTAR 1\nTIPOS\nLocal 5 60\n+FINTIPOS\n";

// Files of an earlier run that a stopped run must leave as they are.
const std::map<std::string, std::string> anteriores = {
    {"COSTES.TXT", "informe anterior\r\n"},
    {"NIVARO.DAT", "Fichero de datos de NIVARO.\x1a\nVieja BBS\n"},
};
// In every folder, and never touched.
const std::map<std::string, std::string> ajenos = {{"OTRO.TXT", "no se toca\r\n"}, {"MAIL/7.msg", "mensaje anterior"}};

std::string repite(const std::string& texto, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += texto;
  return s;
}

int cuenta(const std::string& texto, const std::string& trozo) {
  int n = 0;
  for (std::size_t p = texto.find(trozo); p != std::string::npos; p = texto.find(trozo, p + trozo.size())) ++n;
  return n;
}

struct queda {          // a file written by the run
  std::string nombre;
  std::string texto;    // found in it exactly `veces` times
  int veces;
};

struct caso {
  const char* caso;
  std::optional<std::string> config;  // none: no NIVARO.CFG
  std::optional<std::string> log;     // none: no FD.LOG
  std::vector<std::string> argumentos;
  int codigo;
  std::string error;                               // all of stderr
  std::map<std::string, std::string> previos = {};  // written before the run; a name ending in '/' is a folder
  std::vector<queda> quedan = {};                  // besides these, the folder holds only what was there
};

const std::string fecha = "ERROR en formato de fecha:\n";
const std::string sinbanda =
    "No se ha encontrado una tarifa que sea valida para esta\n"
    "llamada. Revise que su configuracion es correcta.\n";
const std::string malmes = "----------  Fri 06 Xyz 91, mailer 2.02";

const std::vector<caso>& casos() {
  const int E = CODIGOERROR;
  static const std::vector<caso> lista = {
      // The configuration: the run stops before the log pass, so no earlier report is touched.
      {"no configuration", std::nullopt, unallamada, {}, 255, "\r\n\nNIVARO.CFG no encontrado.\n", anteriores},
      {"call type never defined", "COSTES COSTES.TXT\nLOG FD.LOG\n-Local\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Tipo de llamada no definido.\n-Local\n(linea 3 de NIVARO.CFG)\n", anteriores},
      {"unknown keyword", "COSTES COSTES.TXT\nLOG FD.LOG\nCOSTE 3\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Comando desconocido\nCOSTE 3\n(linea 3 de NIVARO.CFG)\n", anteriores},
      // Longer than the piece an error line goes to stderr in; its tabs are shown, not sent.
      {"an unknown keyword line of a thousand characters",
       "ZZZ\t" + std::string(972, 'a') + "\t" + std::string(40, 'b') + "\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Comando desconocido\nZZZ\u25CB" + std::string(972, 'a') + "\u25CB" + std::string(40, 'b') +
           "\n(linea 1 de NIVARO.CFG)\n",
       anteriores},
      {"value too long", nodo + "+NETMAIL " + std::string(72, 'n') + "\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Valor demasiado largo.\nNETMAIL " + std::string(72, 'n') + "\n(linea 15 de NIVARO.CFG)\n",
       anteriores},
      {"tariff count too large", nodo + "+NTAR 11\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Demasiadas tarifas.\nNTAR 11\n(linea 15 de NIVARO.CFG)\n", anteriores},
      {"too many bands", "COSTES COSTES.TXT\nTARIFAS\n" + repite("N LU\n", 100) + "P MA\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Demasiados apuntes de tarifas.\nP MA\n(linea 103 de NIVARO.CFG)\n", anteriores},
      {"bad start time", "COSTES COSTES.TXT\nTARIFAS\nN LU 07:61 14:00\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Hora de inicio de tarifa erronea.\nN LU 07:61 14:00\n(linea 3 de NIVARO.CFG)\n",
       anteriores},
      {"bad end time", "COSTES COSTES.TXT\nTARIFAS\nN LU 08:00 24:61\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Hora de fin de tarifa erronea.\nN LU 08:00 24:61\n(linea 3 de NIVARO.CFG)\n", anteriores},
      {"too many call types", "COSTES COSTES.TXT\nNTAR 1\nTIPOS\n" + repite("T 1 2\n", 20) + "U 1 2\n", unallamada, {},
       E, "ERROR en NIVARO.CFG: Demasiados tipos de llamada.\nU 1 2\n(linea 24 de NIVARO.CFG)\n", anteriores},
      {"call types without tariffs", "COSTES COSTES.TXT\nTIPOS\nLocal 1 2\n", unallamada, {}, E,
       "ERROR: No se ha definido el numero de tarifas.\n(linea 3 de NIVARO.CFG)\n", anteriores},
      {"call type without its data", "COSTES COSTES.TXT\nNTAR 1\nTIPOS\nLocal\n", unallamada, {}, E,
       "ERROR: Datos no definidos para tipo de llamada: Local\n(linea 4 de NIVARO.CFG)\n", anteriores},
      {"too many BBS", "COSTES COSTES.TXT\n" + tipos + "-Local\n" + repite("B\n", 500) + "C\n", unallamada, {}, E,
       "ERROR en NIVARO.CFG: Demasiadas BBS.\nC\n(linea 507 de NIVARO.CFG)\n", anteriores},
      {"BBS name too long", "COSTES COSTES.TXT\n" + tipos + "-Local\n" + std::string(36, 'b') + "\n", unallamada, {},
       E, "ERROR en NIVARO.CFG: Nombre de BBS demasiado largo.\n" + std::string(36, 'b') + "\n(linea 7 de NIVARO.CFG)\n",
       anteriores},

      // The command line, read before the configuration.
      {"help", nodo, unallamada, {"?"}, 1, "", anteriores},
      {"argument without a dash", nodo, unallamada, {"-Fin", "06/09/91", "FD.LOG"}, E,
       "\nERROR en parametro: FD.LOG\n", anteriores},
      {"start date missing", nodo, unallamada, {"-Ini"}, E, "\nError en parametro: -Ini\n", anteriores},
      {"bad start date", nodo, unallamada, {"-Ini", "31/9/1991"}, E,
       "Error en parametro: \"-Ini 31/9/1991\". Fecha de inicio erronea.\n", anteriores},
      {"end date missing", nodo, unallamada, {"-Fin", "-Ini"}, E, "Error en parametro: -Fin\n", anteriores},
      {"bad end date", nodo, unallamada, {"-Fin", "0/9/91"}, E,
       "Error en parametro: \"-Fin 0/9/91\". Fecha de fin erronea.\n", anteriores},
      {"group missing", nodo, unallamada, {"-BBS", "Club", "-GRP"}, E, "Error en parametro: -GRP\n", anteriores},
      {"log name too long", nodo, unallamada, {"-Log", std::string(72, 'l')}, E, "Error en parametro: -Log\n",
       anteriores},
      {"unknown option", nodo, unallamada, {"-Desde", "1/1/91"}, E, "Error en parametro:  -Desde\n", anteriores},

      // The log pass: a run stopped in it leaves every file as it was, nothing of what it began.
      {"no log", nodo, std::nullopt, {}, E, "ERROR: FD.LOG no encontrado.\n", anteriores},
      {"a bad month after two thousand calls", nodo,
       jueves + repite(llamada("10:00:00"), 2000) + malmes + "\n" + llamada("11:00:00"), {}, E,
       fecha + malmes + std::string(74 - malmes.size(), ' ') + "\n", anteriores},
      {"a weekday that no band prices", nodo,
       unallamada + "----------  Xyz 06 Sep 91\n" + llamada("11:00:00"), {}, E,
       sinbanda + "Fecha: 06/09/91  Hora: 11:00:00  BBS: Club Norte\n", anteriores},
      {"a band whose tariff is hidden by NTAR",
       "COSTES COSTES.TXT\nLOG FD.LOG\nPRECIOPASO 10\nTARIFAS\nP LU-DO 00:00 10:59\nR LU-DO 00:00 23:59\n"
       "+FINTARIFAS\nTIPOS\nLocal 5 60 60\n+FINTIPOS\n-Local\nClub Norte\n+NTAR 1\n",
       unallamada + llamada("11:00:00"), {}, E, "ERROR en identificador de tarifa\n", anteriores},
      {"a work file that cannot be created", nodo, unallamada + llamada("11:00:00", "Desconocida", "2:999/1"), {}, E,
       "ERROR: Imposible crear fichero de datos.\n"
       "       Comprobar que el numero de FILES es suficientemente alto en el CONFIG.SYS\n",
       {{"COSTES.TXT", "informe anterior\r\n"}, {"NIVARO.DAT/", ""}}},

      // The reports and the messages.
      {"COSTES in a folder that does not exist", nodo + "+COSTES NOHAY\\COSTES.TXT\n", unallamada, {}, E,
       "ERROR: Imposible generar fichero de costes (NOHAY\\COSTES.TXT)\n", anteriores},
      {"COSTES on a full device", nodo + "+COSTES /dev/full\n", unallamada, {}, E,
       "ERROR: Imposible escribir fichero /dev/full\n", anteriores},
      {"COSTE_BBS in a folder that does not exist", nodo + "+COSTE_BBS NOHAY\\BBS.TXT\n", unallamada, {}, E,
       "ERROR: Imposible crear fichero NOHAY\\BBS.TXT\n", anteriores},
      {"COSTE_MES on a full device", nodo + "+COSTE_MES /dev/full\n", unallamada, {}, E,
       "ERROR: Imposible escribir fichero /dev/full\n", anteriores},
      {"NETMAIL folder that does not exist", nodo + "+NETMAIL NOHAY\\\n", unallamada, {}, E,
       "ERROR: Imposible crear mensaje: NOHAY\\1.msg\n", anteriores},
      {"NETMAIL under a regular file", nodo + "+NETMAIL OTRO.TXT\\\n", unallamada, {}, E,
       "ERROR: Imposible crear mensaje: OTRO.TXT\\1.msg\n", anteriores},
      {"bad node address", nodo + "+DIRECCION 341/20\n", unallamada, {}, E,
       " Error en Address: 341/20\n Formato: zona:net\\nodo[.punto]\n\n", anteriores},
      {"work file kept when COSTES cannot be opened", nodo + "+COSTES NOHAY\\COSTES.TXT\n", jueves, {}, 1, "",
       {{"NIVARO.DAT", anteriores.at("NIVARO.DAT")}}},
      {"work file kept when its list cannot be written", nodo + "+COSTES /dev/full\n", jueves, {}, E,
       "ERROR: Imposible escribir fichero /dev/full\n", {{"NIVARO.DAT", anteriores.at("NIVARO.DAT")}}},

      // Odd logs that are no error: the run completes.
      {"a log line of 100 000 bytes", nodo,
       jueves + llamada("09:00:00") + "+ 10:00:00  Calling " + std::string(100000, 'A') + ", 2:341/20\n" +
           "= 10:00:15  CONNECT 2400\n$ 10:01:00  Sesion, 1:00\n" + llamada("11:00:00"),
       {}, 1, "", {},
       {{"COSTES.TXT", lineaclub("09:00:00"), 1},
        {"COSTES.TXT", lineaclub("11:00:00"), 1},
        {"COSTES.TXT", "Total factura.:     30.00", 1},
        {"MAIL/8.msg", "Total factura.:     30.00", 1}}},
      {"a log of NUL bytes", nodo, std::string(10000, '\0'), {}, 1, "", {{"COSTES.TXT", "informe anterior\r\n"}}},
  };
  return lista;
}

// Every file and folder under the folder, by its path from there; folders end in '/'.
std::set<std::string> contenido(const std::string& carpeta) {
  std::set<std::string> nombres;
  for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta)) {
    std::string n = std::filesystem::relative(e.path(), carpeta).string();
    nombres.insert(e.is_directory() ? n + "/" : n);
  }
  return nombres;
}

void preparacarpeta(const std::string& carpeta, const caso& c) {
  std::filesystem::create_directory(carpeta + "/MAIL");
  for (const auto& [nombre, texto] : ajenos) escribefichero(carpeta + "/" + nombre, texto);
  for (const auto& [nombre, texto] : c.previos) {
    if (nombre.back() == '/')
      std::filesystem::create_directory(carpeta + "/" + nombre);
    else
      escribefichero(carpeta + "/" + nombre, texto);
  }
  if (c.config) escribefichero(carpeta + "/NIVARO.CFG", *c.config);
  if (c.log) escribefichero(carpeta + "/FD.LOG", *c.log);
}

// The case's words as a test name: letters and digits, each run of anything else one '_'.
std::string nombrecaso(const testing::TestParamInfo<caso>& info) {
  std::string n;
  for (const char* p = info.param.caso; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p)))
      n += *p;
    else if (!n.empty() && n.back() != '_')
      n += '_';
  }
  return n;
}

// What a failure shows of its case: the name, not the bytes of its files.
void PrintTo(const caso& c, std::ostream* os) { *os << c.caso; }

}  // namespace

// Each case a test of its own, named after it, so that they run side by side.
class entradamala : public testing::TestWithParam<caso> {};

TEST_P(entradamala, EndsWithItsMessageAndLosesNothing) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  const caso& c = GetParam();
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  ASSERT_FALSE(carpeta.empty());
  preparacarpeta(carpeta, c);
  std::set<std::string> antes = contenido(carpeta);

  resultado r = ejecutanivaro(carpeta, c.argumentos);
  EXPECT_EQ(c.codigo, r.codigo);
  EXPECT_EQ(c.error, r.error);

  // Nothing that was there is gone or changed, but for the files the run writes.
  std::set<std::string> esperados = antes;
  for (const auto& q : c.quedan) esperados.insert(q.nombre);
  EXPECT_EQ(esperados, contenido(carpeta));
  std::map<std::string, std::string> intactos = ajenos;
  intactos.insert(c.previos.begin(), c.previos.end());
  if (c.config) intactos["NIVARO.CFG"] = *c.config;
  if (c.log) intactos["FD.LOG"] = *c.log;
  for (const auto& q : c.quedan) intactos.erase(q.nombre);
  for (const auto& [nombre, texto] : intactos) {
    if (nombre.back() == '/') continue;
    EXPECT_EQ(texto, leefichero(carpeta + "/" + nombre)) << nombre;
  }
  for (const auto& q : c.quedan) {
    EXPECT_EQ(q.veces, cuenta(leefichero(carpeta + "/" + q.nombre), q.texto)) << q.nombre << " holding " << q.texto;
  }
}

INSTANTIATE_TEST_SUITE_P(nivaro, entradamala, testing::ValuesIn(casos()), nombrecaso);

// Permission bits stop only a user that is not root; the NETMAIL path under a regular file above
// is refused for everyone and covers the same error.
TEST(nivaro, ReadOnlyNetmailFolderEndsTheRunAndLosesNothing) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  caso c{"read-only NETMAIL", nodo, unallamada, {}, CODIGOERROR, "ERROR: Imposible crear mensaje: MAIL\\8.msg\n",
         anteriores};
  preparacarpeta(carpeta, c);
  std::filesystem::permissions(carpeta + "/MAIL", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::set<std::string> antes = contenido(carpeta);
  resultado r = ejecutanivaro(carpeta, {});
  EXPECT_EQ(CODIGOERROR, r.codigo);
  EXPECT_EQ(c.error, r.error);
  EXPECT_EQ(antes, contenido(carpeta));
  EXPECT_EQ(anteriores.at("COSTES.TXT"), leefichero(carpeta + "/COSTES.TXT"));
  std::filesystem::permissions(carpeta + "/MAIL", std::filesystem::perms::owner_all);
}
