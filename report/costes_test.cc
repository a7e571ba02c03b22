/*
 * Runs the per-BBS and per-month reports on invented data and compares the exact bytes they leave
 * in e.fs.ficheros. A test declares entornoprueba, then fills the globals that the reports read
 * (directory, months, total, tax, file names, dates), and calls the report directly or through
 * codigosalida, whose -1 means that the report returned without ending the program. The expected
 * texts are built from shared pieces, so a change of layout in the reports has to be followed in
 * those pieces too.
 */
#include "report/costes.h"

#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "cost/cost.h"
#include "report/informe.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

namespace {

// The entry is stored by index at nbbs, not appended, so directorio must already reach that far.
// The order of the calls is the directory's order until informebbs sorts it.
void agrega(const char* nombre, int64_t recibidos, int64_t enviados, int32_t llamadas, int64_t centimos) {
  bbsrec* b = new bbsrec{};
  copiatexto(b->nombre, nombre);
  b->recibidos = recibidos;
  b->enviados = enviados;
  b->llamadas = llamadas;
  b->centimos = centimos;
  directorio[static_cast<std::size_t>(nbbs++)] = b;
}

// A run after the log pass: the directory out of name order, as entries added during the pass leave it,
// with one BBS never called and one whose calls cost nothing.
void llenarun() {
  agrega("Zeta", 99, 12, 1, 1000);
  agrega("_x", 0, 0, 1, 125);
  // Thirty characters: the name column cuts it to 25, "Red Ciudadana de Informat".
  agrega("Red Ciudadana de Informatica 2", 123456, 7890, 4, 400);
  agrega("Gratis", 100, 50, 3, 0);
  agrega("Beta", 5000, 600, 1, 325);
  agrega("Nunca", 0, 0, 0, 0);
  agrega("alfa", 1200, 340, 2, 200);
  // Set by hand to the sum of the entries, 1000 + 125 + 400 + 325 + 200; informemes prints this
  // global as its total and does not add up the rows. An entry whose cost changes needs this
  // changed with it.
  costetotal = 2050;
  IMPUESTO = 6;
  copiatexto(COSTE_BBS, "COSTEBBS.TXT");
  copiatexto(COSTE_MES, "COSTEMES.TXT");
}

// A NETMAIL that is not empty is what makes the reports write a message besides the file.
void ponmensajes() {
  copiatexto(NETMAIL, "MAIL\\");
  copiatexto(DIRECCI, "2:341/70");
  copiatexto(SYSOP, "Ana Ruiz");
}

// The box has 46 columns between its sides and an empty line after it. The reports format with a
// bare \n, but the stored bytes end each line with \r\n.
std::string marco(int sangria) {
  std::string s(static_cast<std::size_t>(sangria), ' ');
  std::string h(46, '\xC4');
  return s + "\xDA" + h + "\xBF\r\n" + s + "\xB3       Informe generado por NIVARO v1.2B3     \xB3\r\n" + s + "\xB3" +
         std::string(46, ' ') + "\xB3\r\n" + s + "\xB3" + textocredito + "\xB3\r\n" + s + "\xC0" + h + "\xD9\r\n\r\n";
}

const std::string cabecerabbs =
    "       BBS                        B. Rec.   B. Env.   Llamadas  Importe\r\n"
    "       -------------------------  --------  --------  --------  -------\r\n";
// Gratis and Nunca have no line because their cost is 0. The order takes letters as capitals: alfa
// comes before Beta, and _x after Zeta, since '_' (5F) follows 'Z' (5A). The IVA is 6% of 2050
// cents, 123.
const std::string lineasbbs =
    "       alfa                           1200       340         2     2.00\r\n"
    "       Beta                           5000       600         1     3.25\r\n"
    "       Red Ciudadana de Informat    123456      7890         4     4.00\r\n"
    "       Zeta                             99        12         1    10.00\r\n"
    "       _x                                0         0         1     1.25\r\n"
    "       ----------------------------------------------------------------\r\n"
    "                                              Total.........:     20.50\r\n"
    "                                              06% IVA.......:      1.23\r\n"
    "                                              Total factura.:     21.73\r\n";

std::string texto(const std::string& mensaje) { return textomensaje(mensaje); }

TEST(informebbs, WritesTheSortedCostlyEntriesAndTheTotals) {
  entornoprueba e;
  llenarun();
  EXPECT_EQ(-1, e.codigosalida([] { informebbs(); }));
  EXPECT_EQ(marco(15) + cabecerabbs + lineasbbs, e.fs.ficheros["COSTEBBS.TXT"]);
  EXPECT_EQ(1u, e.fs.ficheros.size());  // no message without NETMAIL
  EXPECT_EQ(0, e.fs.abiertosahora());
}

// The first line is 54 characters and its \r\n, 56 bytes. The tests of the file cut there to put 7
// spaces before each of the two lines, so a heading of another length needs that 56 changed as
// well.
const std::string cabecerames =
    "         Mes         Llamadas  Importe  IVA      Total\r\n"
    "         ----------  --------  -------  -------  -------\r\n";

TEST(informemes, WritesTheCostlyMonthsInCalendarOrder) {
  entornoprueba e;
  llenarun();
  // November is set before March to show that the rows follow the calendar. June's 4 calls are
  // skipped with its row, so TOTALES counts 3 + 2 = 5, not 9. With one year printed, no line names
  // the year.
  totalmes(1991, 11) = {3, 1550};
  totalmes(1991, 3) = {2, 500};
  totalmes(1991, 6) = {4, 0};  // only calls to unlisted BBS: no line, and not in the count
  EXPECT_EQ(-1, e.codigosalida([] { informemes(); }));
  // The file stands to the right of the message layout: the box 8 columns, the table 7.
  EXPECT_EQ(marco(16) + "       " + cabecerames.substr(0, 56) + "       " + cabecerames.substr(56) +
                "                Marzo              2     5.00     0.30     5.30\r\n"
                "                Noviembre          3    15.50     0.93    16.43\r\n"
                "                -----------------------------------------------\r\n"
                "                TOTALES:           5    20.50     1.23    21.73\r\n",
            e.fs.ficheros["COSTEMES.TXT"]);
  EXPECT_EQ(1u, e.fs.ficheros.size());
  EXPECT_EQ(0, e.fs.abiertosahora());
}

TEST(informemes, SeptemberFillsTheNameColumn) {
  entornoprueba e;
  llenarun();
  // "Septiembre" has exactly the 10 characters that the column holds; a longer name would be cut.
  totalmes(1991, 9) = {1, 200};
  informemes();
  EXPECT_NE(std::string::npos,
            e.fs.ficheros["COSTEMES.TXT"].find("\r\n                Septiembre         1     2.00     0.12     2.12\r\n"));
}

// Counts past the 16-bit edges and bytes past 2 GiB print whole, the columns widened as they need.
TEST(informebbs, LargeCountsAndBytesPrintWhole) {
  // The widths are minimums: 2147483648 has 10 digits in a column of 8, so the rest of its line
  // moves two places right.
  struct {
    int32_t llamadas;
    int64_t recibidos;
    const char* linea;
  } casos[] = {
      {32767, 100, "       Club                            100        12     32767     5.00\r\n"},
      {32768, 2147483648, "       Club                       2147483648        12     32768     5.00\r\n"},
      {65536, 3000000000, "       Club                       3000000000        12     65536     5.00\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.llamadas);
    entornoprueba e;
    // llenarun is not called here, and with an empty name informebbs would return without writing.
    copiatexto(COSTE_BBS, "COSTEBBS.TXT");
    agrega("Club", c.recibidos, 12, c.llamadas, 500);
    informebbs();
    EXPECT_NE(std::string::npos, e.fs.ficheros["COSTEBBS.TXT"].find("\r\n" + std::string(c.linea)));
  }
}

TEST(informemes, CallsTotalPastSixteenBits) {
  entornoprueba e;
  llenarun();
  // 40000 + 30000 = 70000, which 16 bits would turn into 4464.
  totalmes(1991, 10) = {40000, 500};
  totalmes(1991, 11) = {30000, 1550};
  informemes();
  EXPECT_NE(std::string::npos,
            e.fs.ficheros["COSTEMES.TXT"].find("\r\n                TOTALES:       70000    20.50     1.23    21.73\r\n"));
}

// Each row is its amount plus its IVA to the cent; TOTALES is the sum of the rows, with the IVA of
// its own amount.
TEST(informemes, EveryRowAddsUp) {
  entornoprueba e;
  llenarun();
  IMPUESTO = 13;
  // 13% of 45150 cents is 5869.5, rounded up to 5870, and the row adds up to 51020.
  totalmes(1991, 10) = {2, 45150};  // 58.695 in single precision: 58.69 beside 510.20
  totalmes(1991, 11) = {1, 5};
  // A negative month still gets its row: only a cost of exactly 0 is left out.
  totalmes(1991, 12) = {1, -1000};
  // 45150 + 5 - 1000. Its IVA is 5740.15, printed as 57.40, while the IVA of the rows adds up to
  // 5870 + 1 - 130 = 5741: one cent apart, which shows which of the two is printed.
  costetotal = 44155;
  informemes();
  EXPECT_NE(std::string::npos, e.fs.ficheros["COSTEMES.TXT"].find(
                                   "                Octubre            2   451.50    58.70   510.20\r\n"
                                   "                Noviembre          1     0.05     0.01     0.06\r\n"
                                   "                Diciembre          1   -10.00    -1.30   -11.30\r\n"
                                   "                -----------------------------------------------\r\n"
                                   "                TOTALES:           4   441.55    57.40   498.95\r\n"));
}

TEST(informebbs, BothMessagesCarryTheReportsAfterTheHeader) {
  entornoprueba e;
  llenarun();
  ponmensajes();
  // One month of 2.00 beside a total of 20.50: in TOTALES the calls come from the rows, the amount
  // from costetotal.
  totalmes(1991, 9) = {1, 200};
  copiatexto(fechaini, "01/03/91");
  copiatexto(fechafin, "30/11/91");
  // informebbs closes its message before informemes begins another, hence 1.msg and then 2.msg.
  EXPECT_EQ(-1, e.codigosalida([] {
    informebbs();
    informemes();
  }));
  EXPECT_EQ(marco(15) +
                "               Llamadas hechas desde: 01/03/91\r\n"
                "                               hasta: 30/11/91\r\n"
                "\r\n" +
                cabecerabbs + lineasbbs,
            texto(e.fs.ficheros["MAIL\\1.msg"]));
  EXPECT_EQ(marco(8) +
                "          Llamadas hechas desde: 01/03/91\r\n"
                "                          hasta: 30/11/91\r\n"
                "\r\n" +
                cabecerames +
                "         Septiembre         1     2.00     0.12     2.12\r\n"
                "         -----------------------------------------------\r\n"
                "         TOTALES:           1    20.50     1.23    21.73\r\n",
            texto(e.fs.ficheros["MAIL\\2.msg"]));
  EXPECT_EQ(0, e.fs.abiertosahora());
}

// What stands between the box and the column heading.
std::string fechas(const std::string& informe, const std::string& cabecera) {
  std::size_t desde = informe.find("\xD9\r\n\r\n");
  std::size_t hasta = informe.find(cabecera);
  // "?" keeps a report without box or heading from passing as one without dates, which gives "".
  // The last check also keeps the unsigned subtraction below from wrapping; 5 is the length of the
  // corner and its two line ends.
  if (desde == std::string::npos || hasta == std::string::npos || hasta < desde + 5) return "?";
  return informe.substr(desde + 5, hasta - desde - 5);
}

// The file has one more empty line than the message after the end date. The line that closes the
// dates depends on the start date alone, so with just an end date the message has none.
TEST(informebbs, DateLinesOfTheFileAndTheMessage) {
  const std::string desde = "Llamadas hechas desde: 01/03/91\r\n", hasta = "hasta: 30/11/91\r\n";
  const std::string b15(15, ' '), b31(31, ' '), b10(10, ' '), b26(26, ' '), b8(8, ' ');
  struct {
    const char *ini, *fin;
    std::string fichbbs, mensbbs, fichmes, mensmes;
  } casos[] = {
      {"01/03/91", "30/11/91", b15 + desde + b31 + hasta + "\r\n\r\n", b15 + desde + b31 + hasta + "\r\n",
       b8 + b10 + desde + b8 + b26 + hasta + "\r\n\r\n", b10 + desde + b26 + hasta + "\r\n"},
      {"01/03/91", "", b15 + desde + "\r\n", b15 + desde + "\r\n", b8 + b10 + desde + "\r\n",
       b10 + desde + "\r\n"},
      {"", "30/11/91", b31 + hasta + "\r\n", b31 + hasta, b8 + b26 + hasta + "\r\n", b26 + hasta},
      {"", "", "", "", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + " - " + c.fin);
    entornoprueba e;
    llenarun();
    ponmensajes();
    copiatexto(fechaini, c.ini);
    copiatexto(fechafin, c.fin);
    informebbs();
    informemes();
    EXPECT_EQ(c.fichbbs, fechas(e.fs.ficheros["COSTEBBS.TXT"], cabecerabbs));
    EXPECT_EQ(c.mensbbs, fechas(e.fs.ficheros["MAIL\\1.msg"], cabecerabbs));
    // The 7 spaces belong to the text searched for; without them they would be left at the end of
    // the result.
    EXPECT_EQ(c.fichmes, fechas(e.fs.ficheros["COSTEMES.TXT"], "       " + cabecerames.substr(0, 56)));
    EXPECT_EQ(c.mensmes, fechas(e.fs.ficheros["MAIL\\2.msg"], cabecerames));
  }
}

TEST(informebbs, NoFileNameMeansNoFileAndNoMessage) {
  struct {
    const char* caso;
    char* nombre;
    void (*informe)();
  } casos[] = {{"per BBS", COSTE_BBS, informebbs}, {"per month", COSTE_MES, informemes}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    llenarun();
    ponmensajes();
    // Emptied after llenarun, which sets both names. NETMAIL stays set, so a message would appear
    // if the report did not return first.
    c.nombre[0] = '\0';
    EXPECT_EQ(-1, e.codigosalida(c.informe));
    EXPECT_TRUE(e.fs.ficheros.empty());
    EXPECT_TRUE(e.fs.abiertos.empty());
  }
}

TEST(informebbs, AFileThatCannotBeCreatedEndsTheRunBeforeTheMessage) {
  struct {
    const char* nombre;
    void (*informe)();
  } casos[] = {{"COSTEBBS.TXT", informebbs}, {"COSTEMES.TXT", informemes}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    llenarun();
    ponmensajes();
    // The report opens its file before it creates the message, so this failure must leave no file
    // at all, although NETMAIL is set.
    e.fs.noabre.insert(c.nombre);
    EXPECT_EQ(CODIGOERROR, e.codigosalida(c.informe));
    EXPECT_EQ(std::string("ERROR: Imposible crear fichero ") + c.nombre + "\n", e.vista.error);
    EXPECT_TRUE(e.fs.ficheros.empty());
  }
}

}  // namespace
