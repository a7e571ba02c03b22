#include "cost/iva.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cost/cost.h"
#include "log/log.h"
#include "testing/entorno.h"
#include "testing/nodos.h"
#include "testing/programa.h"
#include "screen/salida.h"

// The period of a log's date: the last rate that starts on or before it, of two for one day the later
// line's; the two-digit year by the year rule, so 00 comes after 99.
TEST(periodoiva, LastRateStartedOnTheDayOfTheCall) {
  entornoprueba e;
  ASSERT_EQ(-1, leeconfigprueba(e,
                                "IMPUESTO 12\n"
                                "IMPUESTO 16 1/1/00\n"
                                "IMPUESTO 14 1/1/92\n"
                                "IMPUESTO 13 1/1/92\n"));
  struct {
    fecharec fecha;
    int16_t tasa;
  } casos[] = {
      {{31, 12, 91}, 12}, {{1, 1, 92}, 13}, {{31, 12, 99}, 13}, {{1, 1, 0}, 16}, {{5, 3, 85}, 12}, {{1, 1, 79}, 16},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.fecha.dia) + "/" + std::to_string(c.fecha.mes) + "/" + std::to_string(c.fecha.anio));
    EXPECT_EQ(c.tasa, tasaperiodo(periodoiva(c.fecha)));
  }
}

namespace {

const char* const logcambio =
    "----------  Sun 01 Dec 91, mailer 2.02\n"
    "+ 10:00:00  Calling Club Norte, 2:341/20\n"
    "= 10:00:00  CONNECT 2400\n"
    "$ 10:00:00  Sesion, 1:00\n"
    "----------  Tue 31 Dec 91, mailer 2.02\n"
    "+ 10:00:00  Calling Club Norte, 2:341/20\n"
    "= 10:00:00  CONNECT 2400\n"
    "$ 10:00:00  Sesion, 1:00\n"
    "----------  Wed 01 Jan 92, mailer 2.02\n"
    "+ 10:00:00  Calling Club Norte, 2:341/20\n"
    "= 10:00:00  CONNECT 2400\n"
    "$ 10:00:00  Sesion, 2:00\n";

// Calls of 1.05 on 1/12/91 and 31/12/91 and of 2.10 on 1/1/92, with the IMPUESTO lines given.
std::string nodocambio(const std::string& impuesto) {
  return "COSTES COSTES.TXT\n"
         "COSTE_BBS COSTEBBS.TXT\n"
         "COSTE_MES COSTEMES.TXT\n"
         "CSV LLAMADAS.CSV\n"
         "HTML COSTES.HTM\n"
         "NETMAIL MAIL\\\n"
         "DIRECCION 2:341/70\n"
         "LOG FD.LOG\n"
         "PRECIOPASO 1.05\n" +
         impuesto +
         "TARIFAS\n"
         "N LU-DO 00:00 23:59\n"
         "+FINTARIFAS\n"
         "TIPOS\n"
         "Local 0 60\n"
         "+FINTIPOS\n"
         "-Local\n"
         "Club Norte\n";
}

struct salidas {
  resultado r;
  std::string costes, bbs, mes, csv, html;
  std::string mensaje[3];  // the texts of 1.msg, 2.msg and 3.msg after their header
};

salidas ejecutacambio(const std::string& impuesto) {
  carpetaprueba temporal;
  escribefichero(temporal.ruta + "/NIVARO.CFG", nodocambio(impuesto));
  escribefichero(temporal.ruta + "/FD.LOG", logcambio);
  std::filesystem::create_directory(temporal.ruta + "/MAIL");
  salidas s;
  s.r = ejecutanivaro(temporal.ruta, {});
  s.costes = leefichero(temporal.ruta + "/COSTES.TXT");
  s.bbs = leefichero(temporal.ruta + "/COSTEBBS.TXT");
  s.mes = leefichero(temporal.ruta + "/COSTEMES.TXT");
  s.csv = leefichero(temporal.ruta + "/LLAMADAS.CSV");
  s.html = leefichero(temporal.ruta + "/COSTES.HTM");
  for (int i = 0; i < 3; ++i) {
    std::string m = leefichero(temporal.ruta + "/MAIL/" + std::to_string(i + 1) + ".msg");
    s.mensaje[i] = m.size() > 190 ? m.substr(190) : "";
  }
  return s;
}

}  // namespace

// Each call's IVA by its date: one IVA line per rate with calls of some amount, in the order of the
// days the rates start, each on the cents of all its calls (2.10 at 12% is 0.25, where two calls of
// 1.05 would give 0.13 each); the invoice is their sum in every report, and each month's IVA is that
// of its own rates. The screen, COSTES and COSTE_BBS carry the same lines; the CSV never changes.
TEST(ivatotal, OneLinePerRateInEveryReport) {
  struct caso {
    const char* nombre;
    std::string impuesto;
    std::vector<std::pair<const char*, const char*>> iva;  // rate and amount of each IVA line
    const char *factura, *tarjeta;
    const char *enero, *diciembre, *totales;  // IVA and total of each month row, and of TOTALES
  };
  const caso casos[] = {
      {"12% from the start, 13% from 1/1/92", "IMPUESTO 12\nIMPUESTO 13 1/1/92\n",
       {{"12", "0.25"}, {"13", "0.27"}}, "4.72", "12% y 13% IVA", "0.27     2.37", "0.25     2.35",
       "0.52     4.72"},
      {"the same in another order, with a four-digit year", "IMPUESTO 13 01/01/1992\nIMPUESTO 12\n",
       {{"12", "0.25"}, {"13", "0.27"}}, "4.72", "12% y 13% IVA", "0.27     2.37", "0.25     2.35",
       "0.52     4.72"},
      {"one rate only", "IMPUESTO 12\n", {{"12", "0.50"}}, "4.70", "12% IVA", "0.25     2.35", "0.25     2.35",
       "0.50     4.70"},
      {"a dated rate after every call", "IMPUESTO 12\nIMPUESTO 15 1/8/92\n", {{"12", "0.50"}}, "4.70", "12% IVA",
       "0.25     2.35", "0.25     2.35", "0.50     4.70"},
      {"the same day twice: the later line wins", "IMPUESTO 12\nIMPUESTO 14 1/1/92\nIMPUESTO 13 1/1/92\n",
       {{"12", "0.25"}, {"13", "0.27"}}, "4.72", "12% y 13% IVA", "0.27     2.37", "0.25     2.35",
       "0.52     4.72"},
      // December holds both rates: 0.13 at 12% and 0.14 at 13%.
      {"a change inside a month", "IMPUESTO 12\nIMPUESTO 13 15/12/91\n", {{"12", "0.13"}, {"13", "0.41"}}, "4.74",
       "12% y 13% IVA", "0.27     2.37", "0.27     2.37", "0.54     4.74"},
      {"a rate that comes back is one line", "IMPUESTO 12\nIMPUESTO 13 15/12/91\nIMPUESTO 12 1/1/92\n",
       {{"12", "0.38"}, {"13", "0.14"}}, "4.72", "12% y 13% IVA", "0.25     2.35", "0.27     2.37",
       "0.52     4.72"},
      {"no undated rate: 0% before the first", "IMPUESTO 13 1/1/92\n", {{"00", "0.00"}, {"13", "0.27"}}, "4.47",
       "00% y 13% IVA", "0.27     2.37", "0.00     2.10", "0.27     4.47"},
  };
  const salidas unatasa = ejecutacambio("IMPUESTO 12\n");
  for (const caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    salidas s = ejecutacambio(c.impuesto);
    EXPECT_EQ(1, s.r.codigo);
    EXPECT_EQ("", s.r.error);
    auto totales = [&c](std::size_t margen, const char* fin) {
      std::string m(margen, ' ');
      std::string t = m + "Total.........:      4.20" + fin;
      for (const auto& [tasa, iva] : c.iva) t += m + tasa + "% IVA.......: " + std::string(9 - std::strlen(iva), ' ') + iva + fin;
      return t + m + "Total factura.: " + std::string(9 - std::strlen(c.factura), ' ') + c.factura + fin;
    };
    EXPECT_NE(std::string::npos, s.costes.find("-\r\n" + totales(53, "\r\n"))) << s.costes;
    EXPECT_NE(std::string::npos, s.r.salida.find("-\n" + totales(47, "\n"))) << s.r.salida;
    EXPECT_NE(std::string::npos, s.bbs.find("-\r\n" + totales(46, "\r\n"))) << s.bbs;
    EXPECT_NE(std::string::npos, s.mensaje[0].find("-\r\n" + totales(53, "\r\n"))) << s.mensaje[0];
    EXPECT_NE(std::string::npos, s.mensaje[1].find("-\r\n" + totales(46, "\r\n"))) << s.mensaje[1];
    EXPECT_NE(std::string::npos, s.mensaje[2].find(std::string(" TOTALES:           3     4.20     ") + c.totales + "\r\n"))
        << s.mensaje[2];
    EXPECT_NE(std::string::npos,
              s.mes.find(std::string("                1991\r\n") +
                         "                Diciembre          2     2.10     " + c.diciembre + "\r\n" +
                         "                1992\r\n" +
                         "                Enero              1     2.10     " + c.enero + "\r\n" +
                         "                -----------------------------------------------\r\n" +
                         "                TOTALES:           3     4.20     " + c.totales + "\r\n"))
        << s.mes;
    EXPECT_NE(std::string::npos, s.html.find(std::string("<dt>") + c.tarjeta + "</dt>")) << c.tarjeta;
    // The page's month rows carry the month report's IVA.
    auto fila = [](const char* mes, int llamadas, const std::string& importes) {
      std::string iva = importes.substr(0, importes.find(' ')), total = importes.substr(importes.rfind(' ') + 1);
      return std::string("<tr><td>") + mes + "</td><td>" + std::to_string(llamadas) + "</td><td>2.10</td><td>" + iva +
             "</td><td>" + total + "</td></tr>";
    };
    EXPECT_NE(std::string::npos, s.html.find(fila("Diciembre de 1991", 2, c.diciembre)));
    EXPECT_NE(std::string::npos, s.html.find(fila("Enero de 1992", 1, c.enero)));
    EXPECT_EQ(unatasa.csv, s.csv);
    if (c.iva.size() == 1) {  // every call under one rate: today's bytes
      EXPECT_EQ(unatasa.costes, s.costes);
      EXPECT_EQ(unatasa.bbs, s.bbs);
      EXPECT_EQ(unatasa.mes, s.mes);
      EXPECT_EQ(unatasa.html, s.html);
      EXPECT_EQ(unatasa.r.salida, s.r.salida);
    }
  }
}

// -Comprueba lists the periods as the pricing takes them and warns of the day given twice.
TEST(ivatotal, CheckListsThePeriodsAndTheDayGivenTwice) {
  carpetaprueba temporal;
  escribefichero(temporal.ruta + "/NIVARO.CFG",
                 nodocambio("IMPUESTO 12\nIMPUESTO 15 1/8/92\nIMPUESTO 14 1/1/92\nIMPUESTO 13 1/1/92\n"));
  resultado r = ejecutanivaro(temporal.ruta, {"-Comprueba"});
  EXPECT_NE(std::string::npos, r.salida.find("=====================\n"
                                             "IVA por la fecha de la llamada:\n"
                                             "  hasta el 31/12/1991           12%\n"
                                             "  del 01/01/1992 al 31/07/1992  13%\n"
                                             "  desde el 01/08/1992           15%\n"
                                             "Una casilla"))
      << r.salida;
  EXPECT_NE(std::string::npos, r.salida.find("linea 13: IVA del 01/01/1992 repetido (ya en la linea 12): vale 13% "
                                             "(linea 13)\n    IMPUESTO 13 1/1/92\n"))
      << r.salida;
  EXPECT_EQ(std::string::npos, r.salida.find("IMPUESTO repetido")) << r.salida;  // a dated line sets no undated rate

  // A day that cannot be read stops the check as it stops a run, with its line.
  escribefichero(temporal.ruta + "/NIVARO.CFG", nodocambio("IMPUESTO 12\nIMPUESTO 13 31/4/92\n"));
  for (const std::vector<std::string>& opciones : {std::vector<std::string>{"-Comprueba"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(opciones.size());
    resultado mal = ejecutanivaro(temporal.ruta, opciones);
    EXPECT_EQ(CODIGOERROR, mal.codigo);
    EXPECT_NE(std::string::npos, mal.error.find("ERROR en NIVARO.CFG: Fecha de IMPUESTO erronea.\nIMPUESTO 13 31/4/92\n"
                                                "(linea 11 de NIVARO.CFG)\n"))
        << mal.error;
  }
}
