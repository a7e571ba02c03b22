#include "config/comprueba.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing.h"
#include "screen/salida.h"

namespace {

struct comprobacion {
  int codigo;      // -1 when the check returned
  int avisos;
  std::string salida, error;
};

comprobacion comprueba(const std::string& cfg) {
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = cfg;
  comprobacion c{0, -1, "", ""};
  c.codigo = e.codigosalida([&] { c.avisos = compruebaconfig(); });
  c.salida = e.vista.normal;
  c.error = e.vista.error;
  return c;
}

// The lines of the text from the one that begins with `desde` up to the one before `hasta` (or the end).
std::string trozo(const std::string& texto, const std::string& desde, const std::string& hasta) {
  std::size_t a = texto.find(desde);
  if (a == std::string::npos) return "";
  std::size_t b = hasta.empty() ? std::string::npos : texto.find(hasta, a);
  return texto.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

}  // namespace

// Worked by hand: N from 08:15 on weekdays, R all week, no holiday band; Lejos is not priced under N,
// so R takes its calls. With INITCONEXION 5 a call of 1 minute is 65 seconds: 2 steps of 60 (21.00 at
// 10 a step and 1 fixed), 1 of 120 (11.00), 3 of 30 (32.00 with the fixed 2).
TEST(compruebaconfig, RateSheetShowsEveryHalfHourAndPricesExampleCalls) {
  comprobacion c = comprueba(
      "PRECIOPASO 10\n"
      "INITCONEXION 5\n"
      "TARIFAS\n"
      "N LU-VI 08:15 21:59\n"
      "R LU-DO 00:00 23:59\n"
      "+FINTARIFAS\n"
      "TIPOS\n"
      "Local 1 60 120\n"
      "Lejos 2 0 30\n"
      "+FINTIPOS\n");
  EXPECT_EQ(-1, c.codigo);
  EXPECT_EQ(0, c.avisos);
  const std::string laborable = "111111111111111110000000000000000000000000001111";
  const std::string semana = std::string(48, '1');
  const std::string ninguna = std::string(48, '.');
  EXPECT_EQ(
      "Tarifas de NIVARO.CFG\r\n"
      "=====================\r\n"
      "Una casilla por media hora: la tarifa de una llamada que empieza al principio\r\n"
      "de esa media hora (LU a DO y FE, los festivos).\r\n"
      "Tarifas: 0 N, 1 R, . ninguna (la llamada detiene el programa)\r\n"
      "Importes sin IVA; precio del paso 10, INITCONEXION 5 s.\r\n"
      "\r\n"
      "Local (cargo fijo 1)\r\n"
      "      00    03    06    09    12    15    18    21\r\n"
      "  LU  " + laborable + "\r\n"
      "  MA  " + laborable + "\r\n"
      "  MI  " + laborable + "\r\n"
      "  JU  " + laborable + "\r\n"
      "  VI  " + laborable + "\r\n"
      "  SA  " + semana + "\r\n"
      "  DO  " + semana + "\r\n"
      "  FE  " + ninguna + "\r\n"
      "  Cambios dentro de la media hora:\r\n"
      "    LU-VI  08:15 a 0\r\n"
      "  Tarifa            Paso   1 min   3 min   5 min  10 min\r\n"
      "  0 N               60 s   21.00   41.00   61.00  111.00\r\n"
      "  1 R              120 s   11.00   21.00   31.00   61.00\r\n"
      "\r\n"
      "Lejos (cargo fijo 2)\r\n"
      "      00    03    06    09    12    15    18    21\r\n"
      "  LU  " + semana + "\r\n"
      "  MA  " + semana + "\r\n"
      "  MI  " + semana + "\r\n"
      "  JU  " + semana + "\r\n"
      "  VI  " + semana + "\r\n"
      "  SA  " + semana + "\r\n"
      "  DO  " + semana + "\r\n"
      "  FE  " + ninguna + "\r\n"
      "  Tarifa            Paso   1 min   3 min   5 min  10 min\r\n"
      "  0 N           no se cobra: vale la franja siguiente\r\n"
      "  1 R               30 s   32.00   72.00  112.00  212.00\r\n",
      trozo(c.salida, "Tarifas de", "\r\nNIVARO.CFG:"));
}

// The example node's sheet, checked by hand against its bands and step lengths (tests/tarifasejemplo.txt
// says how), through the real program: plain text on stdout, nothing written, no lock left.
TEST(compruebaconfig, RealProgramShowsTheExampleNodeAndWritesNothing) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  std::filesystem::copy(NIVARO_FUENTES "/examples", d, std::filesystem::copy_options::recursive);
  auto antes = fotocarpeta(d);
  resultado r = ejecutanivaro(d, {"-Comprueba"});
  EXPECT_EQ(antes, fotocarpeta(d));
  EXPECT_EQ("", r.error);
  std::string esperado = leefichero(NIVARO_FUENTES "/tests/tarifasejemplo.txt");
  ASSERT_NE(std::string::npos, esperado.find("Tarifas de NIVARO.CFG\n"));
  esperado = esperado.substr(esperado.find("Tarifas de NIVARO.CFG\n"));
  EXPECT_EQ(esperado, trozo(r.salida, "Tarifas de", "\nNIVARO.CFG:"));
  EXPECT_EQ(0, r.codigo);
}

// A file that cannot be read ends the check as it ends a run, with nothing on stdout.
TEST(compruebaconfig, RealProgramEndsAsARunWhenTheFileCannotBeRead) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  {
    SCOPED_TRACE("no NIVARO.CFG");
    resultado r = ejecutanivaro(d, {"-Com"});
    EXPECT_EQ(255, r.codigo);
    EXPECT_EQ("\r\n\nNIVARO.CFG no encontrado.\n", r.error);
    EXPECT_EQ("", r.salida);
  }
  {
    SCOPED_TRACE("an unknown keyword");
    escribefichero(d + "/NIVARO.CFG", "SYSOP Ana\r\nPRECIO 5\r\n");
    resultado r = ejecutanivaro(d, {"-Log", "X.LOG", "-comprueba"});
    EXPECT_EQ(CODIGOERROR, r.codigo);
    EXPECT_EQ("ERROR en NIVARO.CFG: Comando desconocido\nPRECIO 5\n(linea 2 de NIVARO.CFG)\n", r.error);
    EXPECT_EQ("", r.salida);
  }
}
