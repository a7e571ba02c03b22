/*
 * Runs the call report in a simulated machine and compares what reaches the costs file, the
 * netmail message and the screen. A test builds entornoprueba, sets the report's globals, calls
 * lineainforme for the calls and then totalesinforme to finish. The expected texts are joined from
 * shared blocks of lines, since file and message have nearly the same layout; the screen has a
 * narrower one without the banner. Other tests hold the lines against printf formats and cover tax
 * rounding, warnings and files that fail.
 */
#include "report/informe.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "log/log.h"
#include "platform/flujo.h"
#include "report/mensaje.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

// Ends each line with CR LF, the last one too, so an empty string in the list stands for one blank
// line.
static std::string lineas(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\r\n";
  return s;
}

// The frame is drawn with the line characters of code page 437. The empty string at the end is the
// blank line under it, which is there even when the run has no dates.
static const std::vector<std::string> banner = {
    "                \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "                \xB3       Informe generado por NIVARO v1.2B3     \xB3",
    "                \xB3                                              \xB3",
    "                \xB3  Control del coste de las llamadas del nodo  \xB3",
    "                \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "",
};

static const std::vector<std::string> columnas = {
    " Fecha     Hora      BBS                   B. Rec.   B. Env.   Tiempo  Importe",
    " --------  --------  --------------------  --------  --------  ------  -------",
};

// Bytes received come before bytes sent, the reverse of the order lineainforme takes them in: 1000
// sent and 2000 received show as 2000 and 1000. A call without a price gets question marks.
static const std::vector<std::string> dosllamadas = {
    " 03/03/94  09:41:37  ALFA BBS                  2000      1000    5:10    12.50",
    " 04/03/94  22:05:00  GAMMA                       40       300    0:45   ??????",
};

static const std::vector<std::string> totales = {
    " -----------------------------------------------------------------------------",
    "                                                     Total.........:     12.50",
    "                                                     16% IVA.......:      2.00",
    "                                                     Total factura.:     14.50",
};

static std::vector<std::string> junta(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> v;
  for (const auto& p : partes) v.insert(v.end(), p.begin(), p.end());
  return v;
}

static void preparainforme() {
  copiatexto(COSTES, "COSTES.TXT");
  // The folder keeps its trailing backslash because nombremensaje puts the number right after it.
  copiatexto(NETMAIL, "NET\\");
  copiatexto(DIRECCI, "2:341/20");
  IMPUESTO = 16;
  // An attribute is the background times 16 plus the foreground: 7 on 0 is 0x07 and 15 on 1 is
  // 0x1F, which the screen test expects.
  TEXTO = 7;
  FONDO = 0;
  REALZADO = 15;
  REALZADOF = 1;
}

// Two calls as the pricing hands them over, the second to an unlisted BBS, then the totals.
static void dosllamadassintotales() {
  float coste = 12.5f;
  lineainforme("03/03/94", "09:41:37", "ALFA BBS", "  5:10", 1000, 2000, &coste, centimosimpresos(coste));
  // The running total is in cents and set by hand here; totalesinforme works out the tax and the
  // final total from it.
  costetotal = 1250;
  lineainforme("04/03/94", "22:05:00", "GAMMA", "  0:45", 300, 40, nullptr, 0);
}

static void dosllamadasytotales() {
  dosllamadassintotales();
  totalesinforme({});
}

// The end date alone makes the two differ: it brings one more blank line in the file than in the
// message. A start date by itself gives one blank line in both, and without dates the columns
// follow the banner directly.
TEST(lineainforme, FileAndMessageDifferOnlyInTheEmptyLinesAfterTheDates) {
  const std::string desde = "                Llamadas hechas desde: 01/03/94";
  const std::string hasta = "                                hasta: 31/03/94";
  struct {
    const char* caso;
    const char *inicio, *fin;
    std::vector<std::string> fichero, mensaje;  // the lines between the banner and the columns
  } casos[] = {
      {"both dates", "01/03/94", "31/03/94", {desde, hasta, "", ""}, {desde, hasta, ""}},
      {"end date only", "", "31/03/94", {hasta, ""}, {hasta}},
      {"start date only", "01/03/94", "", {desde, ""}, {desde, ""}},
      {"no date", "", "", {}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    preparainforme();
    copiatexto(fechaini, c.inicio);
    copiatexto(fechafin, c.fin);
    // codigosalida gives -1 when the function returns without ending the program.
    EXPECT_EQ(-1, e.codigosalida(dosllamadasytotales));
    EXPECT_EQ(lineas(junta({banner, c.fichero, columnas, dosllamadas, totales})), e.fs.ficheros["COSTES.TXT"]);
    std::string m = e.fs.ficheros["NET\\1.msg"];
    // creamensaje writes a 190-byte header before the text, so a shorter file has no text to
    // compare.
    ASSERT_GE(m.size(), 190u);
    // textomensaje returns just the report, without the header and the control lines that
    // creamensaje puts before the banner.
    EXPECT_EQ(lineas(junta({banner, c.mensaje, columnas, dosllamadas, totales})), textomensaje(m));
  }
}

TEST(lineainforme, ScreenGetsNarrowColumnsInTheReportColours) {
  entornoprueba e;
  preparainforme();
  dosllamadasytotales();
  // The screen lines are six characters shorter than those of the file: the six gaps between the
  // seven columns lose one blank each.
  EXPECT_EQ(lineas({
                " Fecha    Hora     BBS                  B. Rec.  B. Env.  Tiempo Importe",
                " -------- -------- -------------------- -------- -------- ------ -------",
                " 03/03/94 09:41:37 ALFA BBS                 2000     1000   5:10   12.50",
                " 04/03/94 22:05:00 GAMMA                      40      300   0:45  ??????",
                " -----------------------------------------------------------------------",
                "                                               Total.........:     12.50",
                "                                               16% IVA.......:      2.00",
                "                                               Total factura.:     14.50",
            }),
            e.vista.normal);
  // Positions are column and row, counted from 1: the headings are row 1, the first call is row 3
  // and the final total is row 8.
  EXPECT_EQ(0x1F, e.con.en(2, 1).atributo);  // REALZADO on REALZADOF
  EXPECT_EQ(0x07, e.con.en(2, 3).atributo);  // TEXTO on FONDO
  EXPECT_EQ(0x1F, e.con.en(60, 8).atributo);
  EXPECT_EQ(0x07, e.con.atributoactual());
}

TEST(lineainforme, ColumnsCutOrWidenAsTheirFormats) {
  // The name is cut to its first 20 characters. Other fields push the line wider when they do not
  // fit: 1234567890 takes ten places in a column of eight, and 10000.00 takes eight in one of
  // seven. A value below half a cent, 0.004, prints as 0.00.
  struct {
    const char *nombre, *conexion;
    int32_t enviados, recibidos;
    float coste;
    const char* linea;
  } casos[] = {
      {"UNA BBS DE NOMBRE LARGO", "1234567", 1, 2, 0.5f,
       " 01/01/94  00:00:00  UNA BBS DE NOMBRE LA         2         1  1234567     0.50"},
      {"Z", "1:15:20", 0, 0, 1.0f, " 01/01/94  00:00:00  Z                            0         0  1:15:20     1.00"},
      {"X", "1:00", 123456789, 1234567890, 10000.0f,
       " 01/01/94  00:00:00  X                     1234567890  123456789    1:00  10000.00"},
      {"Y", "", 0, 0, 0.004f, " 01/01/94  00:00:00  Y                            0         0             0.00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    copiatexto(COSTES, "C.TXT");
    lineainforme("01/01/94", "00:00:00", c.nombre, c.conexion, c.enviados, c.recibidos, &c.coste,
                 centimosimpresos(c.coste));
    totalesinforme({});
    std::string f = e.fs.ficheros["C.TXT"];
    // The first run of dashes that ends its line is the rule under the Importe heading, as the
    // banner's frame uses other characters. Adding 9 skips its last 7 dashes and the CR LF, which
    // leads to the start of the call line.
    std::size_t desde = f.find("-------\r\n") + 9;
    EXPECT_EQ(std::string(c.linea) + "\r\n", f.substr(desde, f.find("\r\n", desde) + 2 - desde));
  }
}

// The line the C formats of the call report write, to hold the report against them.
static std::string formatoc(bool enpantalla, const char* fecha, const char* hora, const char* nombre, long rec, long env,
                            const char* conexion, const float* coste) {
  char t[1024];
  if (enpantalla && coste)
    std::snprintf(t, sizeof t, " %8s %8s %-20.20s %8ld %8ld %6s %7.2f\r\n", fecha, hora, nombre, rec, env, conexion,
                  static_cast<double>(*coste));
  else if (enpantalla)
    std::snprintf(t, sizeof t, " %8s %8s %-20.20s %8ld %8ld %6s  ??????\r\n", fecha, hora, nombre, rec, env, conexion);
  else if (coste)
    std::snprintf(t, sizeof t, " %8s  %8s  %-20.20s  %8ld  %8ld  %6s  %7.2f\n", fecha, hora, nombre, rec, env,
                  conexion, static_cast<double>(*coste));
  else
    std::snprintf(t, sizeof t, " %8s  %8s  %-20.20s  %8ld  %8ld  %6s   ??????\n", fecha, hora, nombre, rec, env,
                  conexion);
  // The screen text goes back as it is, so a line feed inside a name stays single there, while the
  // loop below turns it into CR LF for the file and the message.
  if (enpantalla) return t;
  std::string texto;  // as a text stream writes it
  for (const char* p = t; *p; ++p) texto += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  return texto;
}

TEST(lineainforme, EveryOutputIsWhatItsCFormatWrites) {
  static const std::string largo(300, '9');  // a field never cut, longer than any line is
  // The cases lie on the edges of the formats: empty, overlong and negative fields, the limits of
  // 32 bits, and amounts whose float is a little below the decimal written. 12345.675f is really
  // about 12345.6748 and prints as 12345.67, and 0.005f prints as 0.00; cents rounded from the
  // decimal would differ.
  struct {
    const char *fecha, *hora, *nombre, *conexion;
    int32_t enviados, recibidos;
    bool conprecio;
    float coste;
  } casos[] = {
      {"03/03/94", "09:41:37", "ALFA BBS", "  5:10", 1000, 2000, true, 12.5f},
      {"", "", "", "", 0, 0, true, 0.0f},
      {"03/03/94", "9:41", "UNA BBS DE NOMBRE MUY LARGO", "1234567", -5, -123456789, true, -0.125f},
      {"1/1/1994 12", "09:41:37.5", "\xA4" "and\xA4", "125:00", INT32_MAX, INT32_MIN, true, 12345.675f},
      {"03/03/94", "09:41:37", "B", " 0:01", 99999999, 100000000, true, 0.005f},
      {"03/03/94", "09:41:37", "C", " 0:01", 7, 8, true, 3.4e38f},
      // Either side of where the amount stops being written from the pricing's cents, a sign
      // that only the float keeps, and what has no cents at all.
      {"03/03/94", "09:41:37", "D", " 0:01", 7, 8, true, 9.99e14f},
      {"03/03/94", "09:41:37", "E", " 0:01", 7, 8, true, -1e15f},
      {"03/03/94", "09:41:37", "F", " 0:01", 7, 8, true, -0.001f},
      {"03/03/94", "09:41:37", "G", " 0:01", 7, 8, true, std::numeric_limits<float>::infinity()},
      {"03/03/94", "09:41:37", "H", " 0:01", 7, 8, true, std::numeric_limits<float>::quiet_NaN()},
      {"03/03/94", "09:41:37", "SIN LISTAR", "10:00", 1, 2, false, 0.0f},
      {"", "12345678901", "SIN LISTAR NI FECHA", "1", -1, 123456789, false, 0.0f},
      {"03/03/94", "09:41:37", "DOS\nLINEAS", "1:00\n", 5, 6, true, 1.0f},  // line feeds of their own
      {"03/03/94", largo.c_str(), "LARGA", "1:00", 5, 6, true, 1.0f},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    preparainforme();
    const float* coste = c.conprecio ? &c.coste : nullptr;
    lineainforme(c.fecha, c.hora, c.nombre, c.conexion, c.enviados, c.recibidos, coste,
                 coste ? centimosimpresos(*coste) : 0);
    std::string enpantalla = formatoc(true, c.fecha, c.hora, c.nombre, c.recibidos, c.enviados, c.conexion, coste);
    std::string fichero = formatoc(false, c.fecha, c.hora, c.nombre, c.recibidos, c.enviados, c.conexion, coste);
    EXPECT_EQ(lineas({" Fecha    Hora     BBS                  B. Rec.  B. Env.  Tiempo Importe",
                      " -------- -------- -------------------- -------- -------- ------ -------"}) +
                  enpantalla,
              e.vista.normal);
    EXPECT_EQ("", e.vista.noimprimibles);  // what the screen passes on unconverted
    // The totals finish the report but are not under test here: the comparisons below stop after
    // the call line.
    totalesinforme({});
    std::string cabecera = lineas(junta({banner, columnas}));
    EXPECT_EQ(cabecera + fichero, e.fs.ficheros["COSTES.TXT"].substr(0, cabecera.size() + fichero.size()));
    std::string m = e.fs.ficheros["NET\\1.msg"];
    ASSERT_GE(m.size(), 190u);
    EXPECT_EQ(cabecera + fichero, textomensaje(m).substr(0, cabecera.size() + fichero.size()));
  }
}

TEST(totalesinforme, TaxLinesWithTheRateInTwoDigits) {
  // The tax is rounded to whole cents, halves away from zero: 16% of 10 cents is 1.6 and gives
  // 0.02; 13% of 45150 is 5869.5 and gives 58.70, with the same size below zero. The final total
  // adds the rounded tax: 451.50 + 58.70 = 510.20.
  struct {
    int64_t total;  // cents
    int16_t impuesto;
    const char *iva, *factura;
  } casos[] = {
      {100000, 12, "12% IVA.......:    120.00", "Total factura.:   1120.00"},
      {100000, 0, "00% IVA.......:      0.00", "Total factura.:   1000.00"},
      {5000, 6, "06% IVA.......:      3.00", "Total factura.:     53.00"},
      {10, 16, "16% IVA.......:      0.02", "Total factura.:      0.12"},
      {45150, 13, "13% IVA.......:     58.70", "Total factura.:    510.20"},
      {-45150, 13, "13% IVA.......:    -58.70", "Total factura.:   -510.20"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.iva);
    entornoprueba e;
    copiatexto(COSTES, "C.TXT");
    IMPUESTO = c.impuesto;
    float coste = static_cast<float>(c.total) / 100.0f;
    // A call line is needed first, because a run without calls does not open the costs file.
    lineainforme("01/01/94", "00:00:00", "A", "1:00", 0, 0, &coste, centimosimpresos(coste));
    costetotal = c.total;
    totalesinforme({});
    std::string f = e.fs.ficheros["C.TXT"];
    std::string blancos(53, ' ');
    // Starting at a CR LF pins the tax to the start of its line, and the final total must be the
    // very next one.
    EXPECT_NE(std::string::npos, f.find("\r\n" + blancos + c.iva + "\r\n" + blancos + c.factura + "\r\n"));
    EXPECT_NE(std::string::npos, e.vista.normal.find(std::string(47, ' ') + c.factura + "\r\n"));
  }
}

TEST(totalesinforme, RunWithoutCallsShowsOnlyTheScreenTotals) {
  entornoprueba e;
  // Both destinations are set, so it is the lack of a call line, and not of a path, that keeps the
  // files from being opened.
  preparainforme();
  totalesinforme({});
  EXPECT_EQ(lineas({
                " -----------------------------------------------------------------------",
                "                                               Total.........:      0.00",
                "                                               16% IVA.......:      0.00",
                "                                               Total factura.:      0.00",
            }),
            e.vista.normal);
  EXPECT_TRUE(e.fs.abiertos.empty());  // no COSTES file created or emptied, no message
}

// What the log pass could not price is told after the totals, as error lines in a fixed order; the
// files keep the report of the priced calls.
TEST(totalesinforme, WarnsOfWhatTheLogPassLeftOut) {
  // Some literals are split after \xA4 because the letter a that follows is a hexadecimal digit
  // and would be taken into the escape.
  const std::string sinfecha = "AVISO: 40000 llamadas anteriores a la primera fecha del log no se han calculado.\r\n",
                    abierta = "AVISO: la llamada de las 23:59:00 a La Pe\xA4" "a no ha terminado al final del log; no se "
                              "ha calculado.\r\n",
                    nomailer = "AVISO: FD.LOG no tiene lineas de fecha ni de llamadas: no parece un log del mailer.\r\n";
  struct {
    const char* caso;
    // In order: the number of calls before the first date, the time and name of the call left
    // unfinished, whether the log lacks mailer lines, and whether the filter met no call.
    resumenlog log;
    // The filter is in capitals and the typed name is not, so the expected text shows that the
    // warning repeats what was typed. With a BBS and a group both set, the warning names just the
    // BBS.
    const char *bbs, *tecleada;
    char grupo;
    std::string avisos;
  } casos[] = {
      {"nothing to tell", {0, "", "", false, false}, "", "", 0, ""},
      {"one call before the first date", {1, "", "", false, false}, "", "", 0,
       "AVISO: 1 llamadas anteriores a la primera fecha del log no se han calculado.\r\n"},
      {"all of them in order", {40000, "23:59:00", "La Pe\xA4" "a", true, true}, "LA PE\xA4" "A", "La Pe\xA4" "a", 'x',
       sinfecha + abierta + nomailer + "AVISO: ninguna llamada de La Pe\xA4" "a en el log.\r\n"},
      {"a group that no call has", {0, "", "", false, true}, "", "", 'x', "AVISO: ninguna llamada del grupo x en el log.\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    preparainforme();
    copiatexto(LOG, "FD.LOG");
    copiatexto(filtrobbs, c.bbs);
    copiatexto(bbstecleada, c.tecleada);
    filtrogrupo = c.grupo;
    EXPECT_EQ(-1, e.codigosalida([&] {
      dosllamadassintotales();
      totalesinforme(c.log);
    }));
    EXPECT_EQ(c.avisos, e.vista.error);
    EXPECT_EQ(0u, e.fila(8).find("                                               Total factura.:     14.50"));
    EXPECT_EQ(c.avisos.empty() ? std::string::npos : 0u, e.fila(9).find("AVISO: "));  // the row after the totals
    EXPECT_EQ(lineas(junta({banner, columnas, dosllamadas, totales})), e.fs.ficheros["COSTES.TXT"]);
    EXPECT_EQ(lineas(junta({banner, columnas, dosllamadas, totales})), textomensaje(e.fs.ficheros["NET\\1.msg"]));
  }
}

TEST(totalesinforme, FailedWriteEndsTheRun) {
  struct {
    const char* lleno;
    const char* error;
  } casos[] = {
      {"COSTES.TXT", "ERROR: Imposible escribir fichero COSTES.TXT\r\n"},
      {"NET\\1.msg", "ERROR: Imposible escribir fichero NET\\1.msg\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lleno);
    entornoprueba e;
    preparainforme();
    // A file in nograba opens but takes no data, so the failure comes from the writing and not
    // from the opening.
    e.fs.nograba.insert(c.lleno);
    EXPECT_EQ(CODIGOERROR, e.codigosalida(dosllamadasytotales));
    EXPECT_EQ(c.error, e.vista.error);
  }
}

TEST(cabecerainforme, UncreatableCostsFileEndsTheRunAfterTheMessageHeader) {
  entornoprueba e;
  preparainforme();
  e.fs.noabre.insert("COSTES.TXT");
  e.fs.alsalir(cierraflujos);  // as the program's end does
  EXPECT_EQ(CODIGOERROR, e.codigosalida(dosllamadasytotales));
  EXPECT_EQ("ERROR: Imposible generar fichero de costes (COSTES.TXT)\n", e.vista.error);
  std::string m = e.fs.ficheros["NET\\1.msg"];
  ASSERT_GE(m.size(), 190u);
  // The message stops after the column headings: the run ended inside the first lineainforme,
  // before its call line was written.
  EXPECT_EQ(lineas(junta({banner, columnas})), textomensaje(m));
}
