#include "report/html.h"

#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "log/log.h"
#include "report/informe.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

TEST(escapahtml, MarkupOfAFileIsText) {
  struct {
    const char *texto, *html;
  } casos[] = {
      {"Club Norte", "Club Norte"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"A & B \"C\" 'D'", "A &amp; B &quot;C&quot; &#39;D&#39;"},
      {"&amp;", "&amp;amp;"},
      {"Caf\x82 \xA4", "Caf\xC3\xA9 \xC3\xB1"},         // code page 437 as UTF-8
      {"\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82"},          // a control code as the glyph the screen shows
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string s;
    escapahtml(s, c.texto);
    EXPECT_EQ(c.html, s);
  }
}

// A node whose own names, a BBS reached by pattern and a tariff identifier all hold markup.
static const char* const nodohtml =
    "LOG FD.LOG\n"
    "HTML COSTES.HTM\n"
    "SISTEMA <i>Club</i> & \"Amigos\"\n"
    "SYSOP Ana <b>\n"
    "DIRECCION 2:341/70\n"
    "PRECIOPASO 10\n"
    "IMPUESTO 12\n"
    "TARIFAS\n"
    "<A>  LU-VI 08:00 13:59\n"
    "P    LU-VI 14:00 23:59\n"
    "R    SA    00:00 23:59\n"
    "F    FE    00:00 23:59\n"
    "+FINTARIFAS\n"
    "TIPOS\n"
    "Local 1 60 120 30 30\n"
    "+FINTIPOS\n"
    "-Local\n"
    "Club\n"
    "1:1/*\n";

#define FECHA "----------  Thu 05 Sep 91\n"
#define LLAMADACLUB "+ 10:00:00  Calling Club, 2:2/2\n= 10:00:05  CONNECT\n$ 10:01:00  Fin, 1:50 0\n"

// The page of a run of the log on the node, or empty when the run did not complete.
static std::string pagina(entornoprueba& e, const std::string& log, const char* cfg = nodohtml) {
  leeconfigprueba(e, cfg);
  e.fs.ficheros["FD.LOG"] = log;
  if (e.codigosalida([] {
        totalesinforme(procesalog());
      }) != -1)
    return "";
  return e.fs.ficheros["COSTES.HTM"];
}

TEST(escribehtml, EveryNameOfAFileIsEscaped) {
  entornoprueba e;
  std::string s = pagina(e, FECHA LLAMADACLUB
                         "+ 11:00:00  Calling <script>x</script> & 'y', 1:1/7\n= 11:00:05  CONNECT\n"
                         "$ 11:01:00  Fin, 0:55 0\n");
  ASSERT_FALSE(s.empty());
  for (const char* crudo : {"<script", "<i>", "<b>", "<A>", "& \"", "'y'"}) EXPECT_EQ(std::string::npos, s.find(crudo)) << crudo;
  for (const char* escapado : {"&lt;i&gt;Club&lt;/i&gt; &amp; &quot;Amigos&quot;", "Ana &lt;b&gt;",
                               "&lt;script&gt;x&lt;/script&gt; &amp; &#39;y&#39;", "&lt;A&gt; de 08:00 a 13:59"})
    EXPECT_NE(std::string::npos, s.find(escapado)) << escapado;
}

// The page needs nothing but itself: no script, nothing fetched, and a policy that forbids both.
TEST(escribehtml, PageHasNoScriptAndNoExternalResource) {
  entornoprueba e;
  std::string s = pagina(e, FECHA LLAMADACLUB);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(0u, s.rfind("<!DOCTYPE html>\n<html lang=\"es\">\n", 0));
  for (const char* externo : {"<script", "http:", "https:", "src=", "href=", "url(", "@import", "<link", "<img",
                              "<iframe", "<object", "<embed", "onload="})
    EXPECT_EQ(std::string::npos, s.find(externo)) << externo;
  EXPECT_NE(std::string::npos, s.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""));
  EXPECT_EQ("</html>\n", s.substr(s.size() - 8));
}

// No row per call: a log a thousand times longer gives a page of the same size, but for the digits
// of its larger sums.
TEST(escribehtml, PageDoesNotGrowWithTheLog) {
  std::string corto = FECHA, largo = FECHA;
  for (int i = 0; i < 3; ++i) corto += LLAMADACLUB;
  for (int i = 0; i < 3000; ++i) largo += LLAMADACLUB;
  std::size_t tamanos[2];
  for (int i = 0; i < 2; ++i) {
    entornoprueba e;
    std::string s = pagina(e, i ? largo : corto);
    ASSERT_FALSE(s.empty());
    EXPECT_NE(std::string::npos, s.find(i ? "3000 llamadas" : "3 llamadas"));
    tamanos[i] = s.size();
  }
  EXPECT_LT(tamanos[1], tamanos[0] + 200);
}

TEST(escribehtml, TotalsAndPeriodOfTheRun) {
  struct {
    const char *inicio, *fin, *periodo;
  } casos[] = {
      {"", "", "Del 05/09/1991 al 07/09/1991 · 3 llamadas"},
      {"01/09/91", "30/09/91", "Del 01/09/1991 al 30/09/1991 · 3 llamadas"},
      {"01/09/91", "", "Del 01/09/1991 al 07/09/1991 · 3 llamadas"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.periodo);
    entornoprueba e;
    std::string log = FECHA LLAMADACLUB "----------  Sat 07 Sep 91\n" LLAMADACLUB
                      "+ 12:00:00  Calling Nadie, 3:3/3\n= 12:00:05  CONNECT\n$ 12:01:00  Fin, 0:55 0\n";
    leeconfigprueba(e, nodohtml);
    copiatexto(fechaini, c.inicio);
    copiatexto(fechafin, c.fin);
    e.fs.ficheros["FD.LOG"] = log;
    EXPECT_EQ(-1, e.codigosalida([] {
      totalesinforme(procesalog());
    }));
    const std::string& s = e.fs.ficheros["COSTES.HTM"];
    EXPECT_NE(std::string::npos, s.find("<p id=\"periodo\">" + std::string(c.periodo) + "</p>"));
    // Club on a Thursday (2 steps) and a Saturday (4), at 10 a step and 1 fixed, with 12% IVA; the
    // third BBS is not listed.
    EXPECT_NE(std::string::npos, s.find("<dd id=\"total\">62.00</dd>"));
    EXPECT_NE(std::string::npos, s.find("<dt>12% IVA</dt><dd id=\"iva\">7.44</dd>"));
    EXPECT_NE(std::string::npos, s.find("<dd id=\"factura\">69.44</dd>"));
    EXPECT_NE(std::string::npos, s.find("1 llamada a BBS que no están en NIVARO.CFG no tiene importe"));
  }
}

// Each call counts in the cell of its weekday and the hour it began; the days of a holiday in their
// weekday too.
TEST(escribehtml, GridSumsTheCallsByWeekdayAndHour) {
  entornoprueba e;
  std::string s = pagina(e, "----------  Mon 02 Sep 91\n"
                            "+ 10:00:00  Calling Club, 2:2/2\n= 10:00:05  CONNECT\n$ 10:01:00  Fin, 1:50 0\n"
                            "+ 10:59:59  Calling Club, 2:2/2\n= 11:00:05  CONNECT\n$ 11:01:00  Fin, 0:10 0\n"
                            "----------  Sat 07 Sep 91\n"
                            "+ 23:30:00  Calling Club, 2:2/2\n= 23:30:05  CONNECT\n$ 23:31:00  Fin, 0:50 0\n");
  ASSERT_FALSE(s.empty());
  EXPECT_NE(std::string::npos, s.find("<title>Lunes de 10:00 a 10:59: 2 llamadas, 32.00</title>"));
  EXPECT_NE(std::string::npos, s.find("<title>Lunes de 11:00 a 11:59: 0 llamadas, 0.00</title>"));
  EXPECT_NE(std::string::npos, s.find("<title>Sábado de 23:00 a 23:59: 1 llamada, 21.00</title>"));
  EXPECT_NE(std::string::npos, s.find("Por día: Lunes 32.00, Martes 0.00, Miércoles 0.00, Jueves 0.00, Viernes 0.00, "
                                      "Sábado 21.00, Domingo 0.00."));
  // The costliest cell is the darkest; an empty one the lightest.
  EXPECT_NE(std::string::npos, s.find("fill=\"#1c4f86\"><title>Lunes de 10:00"));
  EXPECT_NE(std::string::npos, s.find("fill=\"#eef1f4\"><title>Lunes de 11:00"));
}

// The bands of a Monday, a Saturday and a Sunday as the configuration gives them, the holiday band
// left out, and the hours no band covers said as such.
TEST(escribehtml, BandsOfThreeDaysAreDrawnFromTheConfiguration) {
  entornoprueba e;
  std::string s = pagina(e, FECHA LLAMADACLUB);
  ASSERT_FALSE(s.empty());
  EXPECT_NE(std::string::npos, s.find("Bandas de tarifa: Lunes: sin tarifa de 00:00 a 07:59, &lt;A&gt; de 08:00 a "
                                      "13:59, P de 14:00 a 23:59. Sábado: R de 00:00 a 23:59. Domingo: sin tarifa "
                                      "de 00:00 a 23:59.</desc>"));
  EXPECT_EQ(std::string::npos, s.find("F de "));
  EXPECT_NE(std::string::npos, s.find(">sin tarifa</text>"));  // in the legend
}

// The chart shows the fifteen costliest BBS and the rest as one bar; the table lists them all.
TEST(escribehtml, BbsChartTakesTheFifteenCostliestAndTheRest) {
  entornoprueba e;
  std::string cfg = nodohtml;
  for (int i = 1; i <= 17; ++i) cfg += "BBS" + std::to_string(100 + i) + "\n";
  leeconfigprueba(e, cfg);
  for (int i = 0; i < nbbs; ++i) {
    bbsrec* b = directorio[static_cast<std::size_t>(i)];
    if (b->nombre[0] == 'B') b->centimos = std::stoi(b->nombre + 3) - 100;  // BBS117 costs 0.17
  }
  EXPECT_EQ(-1, e.codigosalida([] { totalesinforme({}); }));
  const std::string& s = e.fs.ficheros["COSTES.HTM"];
  std::size_t desde = s.find("<svg id=\"grafico-bbs\""), hasta = s.find("</svg>", desde);
  ASSERT_NE(std::string::npos, desde);
  std::string grafico = s.substr(desde, hasta - desde);
  int barras = 0;
  for (std::size_t p = grafico.find("class=\"barra\""); p != std::string::npos; p = grafico.find("class=\"barra\"", p + 1))
    ++barras;
  EXPECT_EQ(16, barras);
  EXPECT_NE(std::string::npos, grafico.find("BBS117: 0.17; BBS116: 0.16"));
  EXPECT_NE(std::string::npos, grafico.find("BBS103: 0.03; las otras 2 BBS: 0.03</desc>"));
  EXPECT_NE(std::string::npos, grafico.find("<title>Las otras 2 BBS: 0 llamadas, 0.03</title>"));
  EXPECT_NE(std::string::npos, s.find("<tr><td>BBS101</td>"));  // the table holds every one
}

// Months of different years are months of their own, in the order of time, whatever the log's.
TEST(escribehtml, MonthsAreTheMonthsOfEachYear) {
  entornoprueba e;
  std::string s = pagina(e, "----------  Thu 02 Jan 92\n" LLAMADACLUB "----------  Wed 02 Jan 91\n" LLAMADACLUB
                            "----------  Mon 02 Dec 91\n" LLAMADACLUB LLAMADACLUB);
  ASSERT_FALSE(s.empty());
  std::size_t a = s.find("<tr><td>Enero de 1991</td><td>1</td><td>21.00</td><td>2.52</td><td>23.52</td></tr>");
  std::size_t b = s.find("<tr><td>Diciembre de 1991</td><td>2</td><td>42.00</td>");
  std::size_t c = s.find("<tr><td>Enero de 1992</td><td>1</td><td>21.00</td>");
  EXPECT_NE(std::string::npos, a);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(std::string::npos, s.find("<tfoot><tr><td>TOTALES</td><td>4</td><td>84.00</td><td>10.08</td><td>94.08</td>"));
  EXPECT_NE(std::string::npos, s.find("Enero de 1991: 21.00; Diciembre de 1991: 42.00; Enero de 1992: 21.00</desc>"));
}

TEST(escribehtml, RunWithoutCallsHasItsPageAllTheSame) {
  entornoprueba e;
  std::string s = pagina(e, FECHA);
  ASSERT_FALSE(s.empty());
  EXPECT_NE(std::string::npos, s.find("<p id=\"periodo\">Sin fechas · 0 llamadas</p>"));
  EXPECT_NE(std::string::npos, s.find("<dd id=\"total\">0.00</dd>"));
  EXPECT_NE(std::string::npos, s.find("No hay llamadas.</desc>"));
  EXPECT_NE(std::string::npos, s.find("Ninguna BBS tiene coste.</desc>"));
}
