// The whole run of the program on small nodes: a configuration, a mailer log and the options, and the
// COSTES file that comes out, compared byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "screen/salida.h"
#include "report/informe.h"
#include "testing/programa.h"

// Every day type has its band; Nacional is not priced under P, so its afternoon calls fall to R.
static const char* const configuracion =
    "COSTES COSTES.TXT\n"
    "LOG FD.LOG\n"
    "PRECIOPASO 10\n"
    "IMPUESTO 16\n"
    "TARIFAS\n"
    "N LU-VI 08:00 13:59\n"
    "P LU-VI 14:00 23:59\n"
    "F FE    00:00 23:59\n"
    "R LU-DO 00:00 23:59\n"
    "+FINTARIFAS\n"
    "TIPOS\n"
    "Local     5  60 120 30 240\n"
    "Nacional 20  30   0 30  60\n"
    "+FINTIPOS\n"
    "FESTIVOS\n"
    "12/91 25\n"
    "+FINFESTIVOS\n"
    "-Local\n"
    "Club Norte, a\n"
    "Sur BBS\n"
    "1:100/*, b\n"
    "-Nacional\n"
    "Lejana, a\n";

// Expected texts are written with a bare line feed and turned into the CR LF of the report files
// here. The text must hold no CR yet: "a\r\n" would come out as "a\r\r\n" and match nothing.
static std::string crlf(const std::string& texto) {
  std::string s;
  for (char c : texto) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

// Takes a text and not a character, so it repeats pieces of any length; n of zero or less gives
// the empty string.
static std::string repite(const char* texto, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += texto;
  return s;
}

// The banner, the dates of the window and the column header of the COSTES file.
static std::string cabecera(const std::string& desde = "", const std::string& hasta = "") {
  // The frame is written as the raw code page 437 bytes of the box-drawing characters, 46 columns
  // between its corners, because the file is compared before any conversion to UTF-8. textocredito
  // is the program's own constant, so a change to its words alters the expected banner too.
  std::string s = "                \xDA" + repite("\xC4", 46) + "\xBF\n" +
                  "                \xB3       Informe generado por NIVARO v1.2B3     \xB3\n" +
                  "                \xB3" + std::string(46, ' ') + "\xB3\n" +
                  "                \xB3" + textocredito + "\xB3\n" +
                  "                \xC0" + repite("\xC4", 46) + "\xD9\n\n";
  // The blank lines depend on which dates are given. A start date alone is followed by one blank
  // line, an end date alone also by one, and both together by two, since each of the last two
  // conditions adds its own. With neither, the column header follows the blank line that ends the
  // banner.
  if (!desde.empty()) s += "                Llamadas hechas desde: " + desde + "\n";
  if (!hasta.empty()) s += "                                hasta: " + hasta + "\n\n";
  if (!desde.empty()) s += "\n";
  return s +
         " Fecha     Hora      BBS                   B. Rec.   B. Env.   Tiempo  Importe\n"
         " --------  --------  --------------------  --------  --------  ------  -------\n";
}

// The closing lines with the three amounts as printed, IVA at 16%.
static std::string pie(const char* total, const char* iva, const char* factura) {
  // The amounts arrive already padded to nine columns, as in "    35.00"; a larger one such as
  // 1234565.00 simply runs one column wider. The rate is fixed in the text, so a case whose
  // configuration has another IMPUESTO cannot use this helper.
  std::string margen(53, ' ');
  return " ------" + std::string(71, '-') + "\n" + margen + "Total.........: " + total + "\n" + margen +
         "16% IVA.......: " + iva + "\n" + margen + "Total factura.: " + factura + "\n";
}

// Margin of 8 and 65 dashes, shared by the four rules that sinlistar draws.
static std::string raya() { return "        " + std::string(65, '-') + "\n"; }

// The list of unlisted BBS appended at the end, the names two to a line.
static std::string sinlistar(const std::string& lineas) {
  // The caller passes finished rows, margin, padding and line feed included, since the padding
  // after a name is part of the comparison. The literal is broken after \xA4 because a hexadecimal
  // escape takes every hex digit that follows, and the "a" of the next letters would be read as
  // part of it.
  return "\n\n" + raya() + "        Lista de BBS que aparecen en el .LOG y no estan en el NIVARO.CFG:\n" + raya() +
         "\n" + lineas + raya() +
         "        Deben a\xA4" "adirse estas BBS al NIVARO.CFG para que puedan calcularse\n"
         "        correctamente los importes de las llamadas hechas a ellas.\n" +
         raya() + "\n";
}

// A Thursday, so calls dated by this line fall under the LU-VI bands: at 10:00 that is N, from
// 08:00 to 13:59.
#define JUEVES "----------  Thu 05 Sep 91, mailer 2.02\n"
// The arguments are joined by the concatenation of adjacent literals, so they must be string
// literals themselves; a std::string does not compile here. The three lines carry the same clock
// time, which leaves the 1:00 stated on the "$" line as the length to be priced.
#define MINUTO(hora, bbs, direccion)        \
  "+ " hora "  Calling " bbs ", " direccion "\n" \
  "= " hora "  CONNECT 2400\n"              \
  "$ " hora "  Sesion, 1:00\n"

// A call of a minute on every day of a few days.
#define VENTANA                                        \
  "----------  Wed 04 Sep 91, mailer 2.02\n"           \
  MINUTO("10:00:00", "Club Norte", "2:341/20")         \
  "----------  Fri 06 Sep 91, mailer 2.02\n"           \
  MINUTO("09:00:00", "Club Norte", "2:341/20")         \
  MINUTO("23:00:00", "Club Norte", "2:341/20")         \
  "----------  Sat 07 Sep 91, mailer 2.02\n"           \
  MINUTO("10:00:00", "Club Norte", "2:341/20")
// The four calls of VENTANA cost the same whatever their band. One minute is a single step of 60
// seconds in N, 120 in P or 240 in R, so each comes to the fixed 5 plus one step of 10. The window
// cases therefore differ in which lines appear, and the totals count them: three calls are 45.00.
#define MIERCOLES " 04/09/91  10:00:00  Club Norte                   0         0    1:00    15.00\n"
// The first call of the day after the missing 05/09/91: a window that starts on that date must
// open here, though no date line of the log names it.
#define VIERNES0900 " 06/09/91  09:00:00  Club Norte                   0         0    1:00    15.00\n"
// Late on the same Friday, in band P. It shows that an end date of 06/09/91 takes in the whole day
// and does not stop at its first call.
#define VIERNES2300 " 06/09/91  23:00:00  Club Norte                   0         0    1:00    15.00\n"
// Saturday is outside LU-VI, so the call falls through to R, whose range LU-DO covers the weekend.
#define SABADO " 07/09/91  10:00:00  Club Norte                   0         0    1:00    15.00\n"

// A call of a minute to BBS of every kind: grouped, without group, unlisted, by pattern.
#define VARIOS                                     \
  JUEVES                                           \
  MINUTO("10:00:00", "Club Norte", "2:341/20")     \
  MINUTO("10:10:00", "Sur BBS", "2:341/30")        \
  MINUTO("10:20:00", "Desconocida", "2:999/1")     \
  MINUTO("10:30:00", "Lejana", "1:200/1")          \
  MINUTO("10:40:00", "One", "1:100/5")
// Group a, call type Local: 5 fixed and one step of 10.
#define CLUB " 05/09/91  10:00:00  Club Norte                   0         0    1:00    15.00\n"
// Listed without a group, so it is priced in the full report but left out by -GRP with either
// letter.
#define SUR " 05/09/91  10:10:00  Sur BBS                      0         0    1:00    15.00\n"
#define DESCONOCIDA " 05/09/91  10:20:00  Desconocida                  0         0    1:00   ??????\n"
// Nacional has a fixed charge of 20 and steps of 30 seconds in N, so one minute is two steps: 20 +
// 2 x 10 = 40.00. It shares group a with Club Norte, hence 55.00 for that group.
#define LEJANA " 05/09/91  10:30:00  Lejana                       0         0    1:00    40.00\n"
#define ONE " 05/09/91  10:40:00  One                          0         0    1:00    15.00\n"

// The eve of 25/12/91, the one holiday in the configuration, so that a call moved to the wrong
// side of midnight changes its price as well as its date.
#define MARTES "----------  Tue 24 Dec 91, mailer 2.02\n"
// Two minutes tell the bands apart where one minute would not. For Local they are two steps of 60
// seconds in N, 25.00; one step of 120 in P, 15.00; and four steps of 30 in F, 45.00.
#define DOSMINUTOS(hora)                         \
  "+ " hora "  Calling Club Norte, 2:341/20\n" \
  "= " hora "  CONNECT 2400\n"                 \
  "$ " hora "  Sesion, 2:00\n"
// A call at 23:59 whose session ends after midnight, with the date line of the new day inside it.
#define MEDIANOCHE(dia)                          \
  "+ 23:59:00  Calling Club Norte, 2:341/20\n" \
  "= 23:59:15  CONNECT 2400\n"                 \
  "----------  " dia ", midnight\n"            \
  "$ 00:01:15  Sesion, 2:00\n"
// The line expected for a MEDIANOCHE call. Date and amount go together: begun on 24/12/91 at 23:59
// it is in P and costs 15.00, begun on 25/12/91 it is in F and costs 45.00. The day on which the
// session ends must affect neither.
#define CRUZA(fecha, importe) " " fecha "  23:59:00  Club Norte                   0         0    2:00    " importe "\n"

// The table fills this aggregate by position, so the order of the fields is part of every case: a
// new field belongs at the end, and a case that changes the configuration has to spell out error
// and fichero first.
struct casoe2e {
  // Shown by SCOPED_TRACE when a check of the case fails, which is how a failure inside the shared
  // loop is told from the others.
  const char* caso;
  std::vector<std::string> argumentos;
  // Where a call has no "$" line, its length comes from the clock times after the connection. From
  // 10:02:20 to the last line at 10:07:27 is 307 seconds, six steps in N, 65.00; it is printed as
  // 05:07 with two digits for the minutes, while a length stated by the log keeps its own form, as
  // 2:05.
  std::string log;
  std::string costes;  // empty: no COSTES file is made
  // Compared whole, so the default also demands that the run writes no notice at all.
  std::string error = "";
  // The name given to the log in the test folder; a case that changes it must also name that log
  // in its arguments or its configuration.
  std::string fichero = "FD.LOG";
  // Replaces the whole NIVARO.CFG and is not added to the common one; sinfestivo and concoma
  // return edited copies of it for this field.
  std::string config = configuracion;
  int codigo = 1;  // a complete run
};

static std::string sinfestivo() {
  std::string c = configuracion;
  // The text sought must stay in the configuration exactly as written: were it gone, find would
  // return npos and replace would throw while casos is being built, before any test has run. R
  // covers LU-DO but does not take a holiday, so a call on 25/12/91 is left without a band and
  // stops the run.
  c.replace(c.find("F FE"), 4, "F XX");  // no band is left for a holiday
  return c;
}

// A step of 5,25 and a fixed charge of 1,50: two minutes in N are two steps, 12.00.
static std::string concoma() {
  // The lengths 13 and 15 are those of the texts replaced and must follow any change to them. The
  // sum shows that the decimals count in both settings: 1.50 + 2 x 5.25 = 12.00, whereas dropping
  // what follows the commas would give 1 + 2 x 5 = 11.00.
  std::string c = configuracion;
  c.replace(c.find("PRECIOPASO 10"), 13, "PRECIOPASO 5,25");
  c.replace(c.find("Local     5  60"), 15, "Local  1,50  60");
  return c;
}

static const casoe2e casos[] = {
    {"a call priced from its end line",
     {},
     JUEVES
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400/ARQ\n"
     "* 10:00:20  S CORREO.PKT; 100 bytes\n"
     "* 10:00:30  S FICHERO.ZIP; 23 bytes\n"
     "* 10:01:00  R NODOS.ARC; 4000 bytes\n"
     "~ 10:01:10  nada que ver\n"
     "$ 10:02:20  Sesion, 2:05 12 cps\n",
     cabecera() +
         " 05/09/91  10:00:00  Club Norte                4000       135    2:05    35.00\n" +
         pie("    35.00", "     5.60", "    40.60")},

    {"a session of thousands of minutes priced whole",
     {},
     JUEVES
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:02:20  Sesion, 123456:00 7\n",
     cabecera() +
         " 05/09/91  10:00:00  Club Norte                   0         7  123456:00  1234565.00\n" +
         pie("1234565.00", "197530.40", "1432095.40")},

    {"total lines replace the bytes of the last direction",
     {},
     JUEVES
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "* 10:00:20  S CORREO.PKT; 100\n"
     "* 10:00:30  S FICHERO.ZIP; 23\n"
     "% 10:00:40  Eficiencia (500 bytes)\n"
     "$ 10:01:20  Sesion, 1:00\n"
     "+ 11:00:00  Calling Club Norte, 2:341/20\n"
     "= 11:00:15  CONNECT 2400\n"
     "* 11:00:20  R NODOS.ARC; 40\n"
     "$ 11:01:20  Sesion, 0:30\n"
     "+ 12:00:00  Calling Club Norte, 2:341/20\n"
     "= 12:00:15  CONNECT 2400\n"
     "% 12:00:40  Eficiencia (77)\n"
     "$ 12:01:20  Sesion, 1:01\n",
     cabecera() +
         " 05/09/91  10:00:00  Club Norte                   0       500    1:00    15.00\n"
         " 05/09/91  11:00:00  Club Norte                  40         0    0:30    15.00\n"
         " 05/09/91  12:00:00  Club Norte                  77         0    1:01    25.00\n" +
         pie("    55.00", "     8.80", "    63.80")},

    {"calls priced at the next call line",
     {},
     JUEVES
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "+ 10:02:00  Calling Club Norte, 2:341/20\n"
     "= 10:02:20  CONNECT 2400\n"
     "? 10:03:00  Recibiendo\n"
     "? 10:07:27  Enviando\n"
     "+ 10:09:00  Calling Club Norte, 2:341/20\n"
     "= 10:09:15  CONNECT 2400\n"
     "$ 10:09:30  Sesion, 0:10\n",
     cabecera() +
         " 05/09/91  10:00:00  Club Norte                   0         0    0:01    15.00\n"
         " 05/09/91  10:02:00  Club Norte                   0         0   05:07    65.00\n"
         " 05/09/91  10:09:00  Club Norte                   0         0    0:10    15.00\n" +
         pie("    95.00", "    15.20", "   110.20")},

    {"dropped calls",
     {},
     JUEVES
     "+ 09:00:00  Calling Club Norte, 2:341/20\n"
     "= 09:00:15  CONNECT 2400\n"
     "= 09:00:30  CONNECT 2400\n"
     "$ 09:01:00  Sesion, 1:00\n"
     "+ 09:10:00  Calling Sur BBS, 2:341/30\n"
     "+ 09:20:00  Calling Club Norte, 2:341/20\n"
     "= 09:20:15  CONNECT 2400\n"
     "$ 09:21:00  Sesion, 1:00\n"
     "+ 09:30:00  Calling Sur BBS, 2:341/30\n"
     "----------  Sat 07 Sep 91\n"
     "+ 09:40:00  Calling Club Norte, 2:341/20\n"
     "= 09:40:15  CONNECT 2400\n"
     "$ 09:41:00  Sesion, 1:00\n"
     "+ 09:50:00  Calling Sur BBS, 2:341/30\n"
     "= 09:50:15  CONNECT 2400\n"
     "* 09:50:20  S CORREO.PKT; 100\n",
     cabecera() +
         " 05/09/91  09:20:00  Club Norte                   0         0    1:00    15.00\n"
         " 07/09/91  09:40:00  Club Norte                   0         0    1:00    15.00\n" +
         pie("    30.00", "     4.80", "    34.80"),
     "AVISO: la llamada de las 09:50:00 a Sur BBS no ha terminado al final del log; no se ha calculado.\n"},

    // A date line wherever it stands dates the calls after it; the call in hand keeps its own date,
    // weekday and holiday. Two minutes cost 15.00 in P or R, 25.00 in N, 45.00 on the holiday.
    {"a date line after a lost carrier dates the next call",
     {},
     MARTES
     "+ 23:50:00  Calling Club Norte, 2:341/20\n"
     "= 23:50:15  CONNECT 2400\n"
     "? 23:52:15  Perdida la portadora\n"
     "----------  Wed 25 Dec 91, mailer restarted\n" DOSMINUTOS("10:00:00"),
     cabecera() +
         " 24/12/91  23:50:00  Club Norte                   0         0   02:00    15.00\n"
         " 25/12/91  10:00:00  Club Norte                   0         0    2:00    45.00\n" +
         pie("    60.00", "     9.60", "    69.60")},
    {"a session across midnight keeps the date of its call line",
     {},
     MARTES MEDIANOCHE("Wed 25 Dec 91") DOSMINUTOS("10:00:00"),
     cabecera() + CRUZA("24/12/91", "15.00") + " 25/12/91  10:00:00  Club Norte                   0         0    2:00    45.00\n" +
         pie("    60.00", "     9.60", "    69.60")},
    {"a session across midnight keeps its holiday",
     {},
     "----------  Wed 25 Dec 91, mailer 2.02\n" MEDIANOCHE("Thu 26 Dec 91") DOSMINUTOS("10:00:00"),
     cabecera() + CRUZA("25/12/91", "45.00") + " 26/12/91  10:00:00  Club Norte                   0         0    2:00    25.00\n" +
         pie("    70.00", "    11.20", "    81.20")},
    {"a date line after a call that never connected",
     {},
     MARTES
     "+ 23:59:00  Calling Sur BBS, 2:341/30\n"
     "----------  Wed 25 Dec 91, mailer restarted\n" DOSMINUTOS("10:00:00"),
     cabecera() + " 25/12/91  10:00:00  Club Norte                   0         0    2:00    45.00\n" +
         pie("    45.00", "     7.20", "    52.20")},
    {"the end of the window seen at the line after a connection", {"-Fin", "24/12/91"},
     MARTES MEDIANOCHE("Wed 25 Dec 91") DOSMINUTOS("10:00:00"),
     cabecera("", "24/12/91") + CRUZA("24/12/91", "15.00") + pie("    15.00", "     2.40", "    17.40")},

    {"the first band that fits and prices the type",
     {},
     JUEVES
     "+ 13:59:59  Calling Club Norte, 2:341/20\n"
     "= 14:00:15  CONNECT 2400\n"
     "$ 14:02:20  Sesion, 2:01\n"
     "+ 14:00:00  Calling Club Norte, 2:341/20\n"
     "= 14:00:15  CONNECT 2400\n"
     "$ 14:02:20  Sesion, 2:01\n"
     "+ 15:00:00  Calling Lejana, 1:200/1\n"
     "= 15:00:15  CONNECT 2400\n"
     "$ 15:02:20  Sesion, 2:01\n"
     "----------  Wed 25 Dec 91, mailer 2.02\n"
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:02:20  Sesion, 2:01\n",
     cabecera() +
         " 05/09/91  13:59:59  Club Norte                   0         0    2:01    35.00\n"
         " 05/09/91  14:00:00  Club Norte                   0         0    2:01    25.00\n"
         " 05/09/91  15:00:00  Lejana                       0         0    2:01    50.00\n"
         " 25/12/91  10:00:00  Club Norte                   0         0    2:01    55.00\n" +
         pie("   165.00", "    26.40", "   191.40")},

    {"a holiday without a holiday band",
     {},
     JUEVES
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:02:20  Sesion, 1:00\n"
     "----------  Wed 25 Dec 91, mailer 2.02\n"
     "+ 10:00:00  Calling Club Norte, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:02:20  Sesion, 2:01\n",
     "",  // a run that stops leaves no report behind
     "No se ha encontrado una tarifa que sea valida para esta\n"
     "llamada. Revise que su configuracion es correcta.\n"
     "Fecha: 25/12/91  Hora: 10:00:00  BBS: Club Norte\n",
     "FD.LOG", sinfestivo(), CODIGOERROR},

    {"unlisted BBS, names without case, nothing before the first date line",
     {},
     "+ 08:00:00  Calling Antes, 2:999/2\n"
     "= 08:00:15  CONNECT 2400\n"
     "$ 08:01:00  Sesion, 1:00\n" JUEVES
     "+ 10:00:00  Calling CLUB NORTE, 2:341/20\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:01:00  Sesion, 1:00\n"
     "+ 11:00:00  Calling Desconocida, 2:999/1\n"
     "= 11:00:15  CONNECT 2400\n"
     "$ 11:01:00  Sesion, 1:00 300\n",
     cabecera() +
         " 05/09/91  10:00:00  CLUB NORTE                   0         0    1:00    15.00\n"
         " 05/09/91  11:00:00  Desconocida                  0       300    1:00   ??????\n" +
         pie("    15.00", "     2.40", "    17.40") +
         sinlistar("         Desconocida" + std::string(20, ' ') + "\n"),
     "AVISO: 1 llamadas anteriores a la primera fecha del log no se han calculado.\n"},

    {"patterns make entries and the cache keeps every address",
     {},
     JUEVES
     "+ 10:00:00  Calling One, 1:100/5\n"
     "= 10:00:15  CONNECT 2400\n"
     "$ 10:01:00  Sesion, 1:00\n"
     "+ 10:10:00  Calling Two, 1:100/7\n"
     "= 10:10:15  CONNECT 2400\n"
     "$ 10:11:00  Sesion, 1:00\n"
     "+ 10:20:00  Calling Otro nombre, 1:100/5\n"
     "= 10:20:15  CONNECT 2400\n"
     "$ 10:21:00  Sesion, 1:00\n"
     "+ 10:30:00  Calling One, 2:999/9\n"
     "= 10:30:15  CONNECT 2400\n"
     "$ 10:31:00  Sesion, 1:00\n"
     "+ 10:40:00  Calling Club Norte, 2:341/20\n"
     "= 10:40:15  CONNECT 2400\n"
     "$ 10:41:00  Sesion, 1:00\n"
     "+ 10:50:00  Calling Desconocida, 2:341/20\n"
     "= 10:50:15  CONNECT 2400\n"
     "$ 10:51:00  Sesion, 1:00\n",
     cabecera() +
         " 05/09/91  10:00:00  One                          0         0    1:00    15.00\n"
         " 05/09/91  10:10:00  Two                          0         0    1:00    15.00\n"
         " 05/09/91  10:20:00  Otro nombre                  0         0    1:00    15.00\n"
         " 05/09/91  10:30:00  One                          0         0    1:00    15.00\n"
         " 05/09/91  10:40:00  Club Norte                   0         0    1:00    15.00\n"
         " 05/09/91  10:50:00  Desconocida                  0         0    1:00    15.00\n" +
         pie("    90.00", "    14.40", "   104.40")},

    {"a decimal comma in the step price and a fixed charge",
     {},
     JUEVES DOSMINUTOS("10:00:00"),
     cabecera() + " 05/09/91  10:00:00  Club Norte                   0         0    2:00    12.00\n" +
         pie("    12.00", "     1.92", "    13.92"),
     "", "FD.LOG", concoma()},

    {"the date window from a date missing from the log", {"-Ini", "5/9/91"}, VENTANA,
     cabecera("05/09/91") + VIERNES0900 VIERNES2300 SABADO + pie("    45.00", "     7.20", "    52.20")},
    {"the end day handled whole", {"-ini", "05/09/91", "-Fin", "06/09/91"}, VENTANA,
     cabecera("05/09/91", "06/09/91") + VIERNES0900 VIERNES2300 + pie("    30.00", "     4.80", "    34.80")},
    {"only an end date", {"-Fin", "04/09/91"}, VENTANA,
     cabecera("", "04/09/91") + MIERCOLES + pie("    15.00", "     2.40", "    17.40")},
    {"an end date before the start date", {"-Ini", "06/09/91", "-Fin", "05/09/91"}, VENTANA, "",
     "Error en parametro: la fecha de inicio es posterior a la final.\n", "FD.LOG", configuracion, 2},
    {"a window across the turn of the century", {"-Ini", "31/12/99", "-Fin", "1/1/2000"},
     "----------  Fri 31 Dec 99, mailer 2.02\n" MINUTO("10:00:00", "Club Norte", "2:341/20")
     "----------  Sat 01 Jan 00, mailer 2.02\n" MINUTO("10:00:00", "Club Norte", "2:341/20")
     "----------  Sun 02 Jan 00, mailer 2.02\n" MINUTO("10:00:00", "Club Norte", "2:341/20"),
     cabecera("31/12/99", "01/01/00") +
         " 31/12/99  10:00:00  Club Norte                   0         0    1:00    15.00\n"
         " 01/01/00  10:00:00  Club Norte                   0         0    1:00    15.00\n" +
         pie("    30.00", "     4.80", "    34.80")},

    {"one BBS in other case", {"-BBS", "club norte"}, VARIOS,
     cabecera() + CLUB + pie("    15.00", "     2.40", "    17.40")},
    {"one group leaves out the unlisted BBS", {"-GRP", "a"}, VARIOS,
     cabecera() + CLUB LEJANA + pie("    55.00", "     8.80", "    63.80")},
    {"one group given by a pattern", {"-GRP", "b"}, VARIOS,
     cabecera() + ONE + pie("    15.00", "     2.40", "    17.40")},
    {"the log named on the command line", {"-Log", "otro.log"}, VARIOS,
     cabecera() + CLUB SUR DESCONOCIDA LEJANA ONE + pie("    85.00", "    13.60", "    98.60") +
         sinlistar("         Desconocida" + std::string(20, ' ') + "\n"),
     "", "otro.log"},
};

TEST(nivaro, WritesTheCallReportOfTheLog) {
  // The checks in the loop are EXPECT and not ASSERT, so one failing case still shows its code,
  // messages and report together and the cases after it run as well.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Made anew in every turn: with a shared folder, a COSTES.TXT from the case before would spoil
    // the check that a stopped run leaves none.
    carpetaprueba temporal;
    const std::string& carpeta = temporal.ruta;
    escribefichero(carpeta + "/NIVARO.CFG", c.config);
    // One case writes the log as otro.log and names it with -Log. The option is kept in upper
    // case, so that case also depends on file names being found without regard to case.
    escribefichero(carpeta + "/" + c.fichero, c.log);
    resultado r = ejecutanivaro(carpeta, c.argumentos);
    EXPECT_EQ(c.codigo, r.codigo);
    // Text here does not imply a failed run. A call unfinished at the end of the log, or calls
    // before its first date line, give a notice while the code is still 1 and the report is
    // written.
    EXPECT_EQ(c.error, r.error);
    // An empty expectation asks for the file to be absent, which is stricter than comparing its
    // contents with an empty text.
    if (c.costes.empty())
      EXPECT_FALSE(existefichero(carpeta + "/COSTES.TXT"));
    else
      EXPECT_EQ(crlf(c.costes), leefichero(carpeta + "/COSTES.TXT"));
  }
}

// A node that lists its BBS by name, some of whose node numbers begin with another's: each call is
// billed to its own BBS at its own call type, in the cost per BBS and under the group filter.
TEST(nivaro, NodesThatBeginWithAnotherAreBilledApart) {
  // Turia BBS is the only Local entry, so a call billed to the wrong BBS shows in its amount: one
  // minute is 5 + 10 = 15.00 for it and 20 + 2 x 10 = 40.00 for the four under Nacional. The
  // single band covers all hours, so the time of a call plays no part.
  const std::string config =
      "COSTES COSTES.TXT\n"
      "COSTE_BBS COSTEBBS.TXT\n"
      "LOG FD.LOG\n"
      "PRECIOPASO 10\n"
      "TARIFAS\n"
      "N LU-DO 00:00 23:59\n"
      "+FINTARIFAS\n"
      "TIPOS\n"
      "Local     5  60\n"
      "Nacional 20  30\n"
      "+FINTIPOS\n"
      "-Local\n"
      "Turia BBS, v\n"
      "-Nacional\n"
      "Albufera, v\n"
      "Malvarrosa, v\n"
      "Cabanyal, v\n"
      "Ruzafa, v\n";
  // Turia BBS comes first, at 2:346/1, and the digits of that address begin every address after
  // it. A lookup content with a common beginning would bill Albufera, at 2:346/12, to Turia BBS at
  // 15.00. Albufera is called again at the end, when all five addresses have been seen, to prove
  // that a repeated address still finds its own entry.
  const std::string log = JUEVES MINUTO("10:00:00", "Turia BBS", "2:346/1") MINUTO("10:10:00", "Albufera", "2:346/12")
      MINUTO("10:20:00", "Malvarrosa", "2:346/140") MINUTO("10:30:00", "Cabanyal", "2:346/101")
          MINUTO("10:40:00", "Ruzafa", "2:346/133") MINUTO("10:50:00", "Albufera", "2:346/12");
  // In the order of the log. These texts carry CR LF themselves, so they are compared without
  // crlf.
  const std::string llamadas =
      " 05/09/91  10:00:00  Turia BBS                    0         0    1:00    15.00\r\n"
      " 05/09/91  10:10:00  Albufera                     0         0    1:00    40.00\r\n"
      " 05/09/91  10:20:00  Malvarrosa                   0         0    1:00    40.00\r\n"
      " 05/09/91  10:30:00  Cabanyal                     0         0    1:00    40.00\r\n"
      " 05/09/91  10:40:00  Ruzafa                       0         0    1:00    40.00\r\n"
      " 05/09/91  10:50:00  Albufera                     0         0    1:00    40.00\r\n";
  // In order of name and not of call: Turia BBS, first in the log, is last here. The two calls to
  // Albufera add up to 80.00, and 80 + 3 x 40 + 15 is the total of 215.00.
  const std::string porbbs =
      "       Albufera                          0         0         2    80.00\r\n"
      "       Cabanyal                          0         0         1    40.00\r\n"
      "       Malvarrosa                        0         0         1    40.00\r\n"
      "       Ruzafa                            0         0         1    40.00\r\n"
      "       Turia BBS                         0         0         1    15.00\r\n"
      "       ----------------------------------------------------------------\r\n"
      "                                              Total.........:    215.00\r\n";
  // Every BBS of this configuration is in group v, so the filtered run must give the same lines as
  // the full one. A call taken for an unlisted BBS or for one without a group would be missing
  // from the second run.
  for (const auto& argumentos : {std::vector<std::string>{}, std::vector<std::string>{"-GRP", "v"}}) {
    // Prints 0 for the run without options and 2 for the one with the filter.
    SCOPED_TRACE(argumentos.size());
    carpetaprueba temporal;
    const std::string& carpeta = temporal.ruta;
    escribefichero(carpeta + "/NIVARO.CFG", config);
    escribefichero(carpeta + "/FD.LOG", log);
    resultado r = ejecutanivaro(carpeta, argumentos);
    EXPECT_EQ(1, r.codigo);
    // No notice is expected either: the calls are complete and come after a date line.
    EXPECT_EQ("", r.error);
    std::string costes = leefichero(carpeta + "/COSTES.TXT");
    // The tail of the rule under the column titles, which marks where the rows begin. The banner
    // above it is drawn with \xC4 and not with hyphens, so the first match is this rule.
    std::string columnas = " ------  -------\r\n";
    std::size_t desde = costes.find(columnas);
    // ASSERT is needed: with npos the sum below would wrap round to a small position and the
    // comparison would be made against the wrong part of the file.
    ASSERT_NE(std::string::npos, desde);
    // Compares as many bytes as are expected, right after the header, so an extra row before or
    // between these fails but what follows them is not looked at. A file that ends early gives a
    // shorter text and fails too.
    EXPECT_EQ(llamadas, costes.substr(desde + columnas.size(), llamadas.size()));
    std::string bbs = leefichero(carpeta + "/COSTEBBS.TXT");
    // The column titles of the cost per BBS end in another rule, so the mark is set again before
    // the second search.
    columnas = "  --------  -------\r\n";
    desde = bbs.find(columnas);
    ASSERT_NE(std::string::npos, desde);
    EXPECT_EQ(porbbs, bbs.substr(desde + columnas.size(), porbbs.size()));
  }
}

// One band for every minute of every day, and the call type Local of whole minutes, no fixed charge.
#define TODOELDIA \
  "TARIFAS\n" \
  "N LU-DO 00:00 23:59\n" \
  "+FINTARIFAS\n" \
  "TIPOS\n" \
  "Local 0 60\n" \
  "+FINTIPOS\n" \
  "-Local\n"

// 451.50 at 13%: every report's invoice is its total plus an IVA rounded to the cent.
TEST(nivaro, InvoiceAddsUpInEveryReport) {
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  // With no fixed charge and steps of 60 seconds, the one call of a minute costs exactly one step,
  // and the awkward amount reaches the totals unchanged.
  escribefichero(carpeta + "/NIVARO.CFG",
                 "COSTES COSTES.TXT\n"
                 "COSTE_BBS COSTEBBS.TXT\n"
                 "COSTE_MES COSTEMES.TXT\n"
                 "LOG FD.LOG\n"
                 "PRECIOPASO 451.5\n"
                 "IMPUESTO 13\n"
                 TODOELDIA
                 "Club Norte\n");
  escribefichero(carpeta + "/FD.LOG", JUEVES MINUTO("10:00:00", "Club Norte", "2:341/20"));
  resultado r = ejecutanivaro(carpeta, {});
  EXPECT_EQ(1, r.codigo);
  // The same three lines with the margin and line ending of each place. The exact IVA is 451.50 x
  // 0.13 = 58.695, a half cent: it is printed as 58.70, and the invoice has to be the sum of the
  // printed figures, 510.20. Searching for the three lines as one block means that no single
  // amount can differ.
  auto totales = [](std::size_t margen, const char* fin) {
    std::string m(margen, ' ');
    return m + "Total.........:    451.50" + fin + m + "13% IVA.......:     58.70" + fin + m +
           "Total factura.:    510.20" + fin;
  };
  EXPECT_NE(std::string::npos, leefichero(carpeta + "/COSTES.TXT").find(totales(53, "\r\n")));
  // The screen text has a margin of 47 and bare line feeds, since plain mode drops the CR.
  EXPECT_NE(std::string::npos, r.salida.find(totales(47, "\n")));
  EXPECT_NE(std::string::npos, leefichero(carpeta + "/COSTEBBS.TXT").find(totales(46, "\r\n")));
  std::string meses = leefichero(carpeta + "/COSTEMES.TXT");
  // The month report puts total, IVA and invoice in columns, so it is checked by its rows. With
  // one call in one month, the month and TOTALES must show the same amounts.
  EXPECT_NE(std::string::npos, meses.find("Septiembre         1   451.50    58.70   510.20\r\n"));
  EXPECT_NE(std::string::npos, meses.find("TOTALES:           1   451.50    58.70   510.20\r\n"));
}

// Plain mode passes a call line on without a look only when the texts of the log in it are printable
// ASCII: a name, a time or a date with a letter of code page 437 or a control code shows as its UTF-8,
// even where that letter lies past the columns of the name that the line shows; a date holds for the
// calls after its line only.
TEST(nivaro, PlainCallLinesShowTheLogsTextsInUtf8) {
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  // The names are listed byte for byte as the log has them, so their calls are priced and every
  // expected line can end in 451.50. The literals are broken after \xA4 and \x01 because the "a"
  // and the "C" that follow are hex digits and would be taken into the escape.
  escribefichero(carpeta + "/NIVARO.CFG",
                 "LOG FD.LOG\n"
                 "PRECIOPASO 451.5\n"
                 TODOELDIA
                 "Club Norte\n"
                 "Espa\xA4" "a BBS\n"
                 "Tab\x01" "Club\n"
                 "Biblioteca del Turia Espa\xA4" "ola\n");
  // One odd byte at a time: in a name as a letter, in a name as a control code, beyond the
  // twentieth column of a long name, in the minutes of a call and in the day of a date line. The
  // last date line is plain again, to show that the odd date is not carried on to later calls.
  escribefichero(carpeta + "/FD.LOG", JUEVES MINUTO("10:00:00", "Club Norte", "2:341/20")
                                          MINUTO("10:10:00", "Espa\xA4" "a BBS", "2:341/21")
                                          MINUTO("10:20:00", "Tab\x01" "Club", "2:341/22")
                                          MINUTO("10:30:00", "Biblioteca del Turia Espa\xA4" "ola", "2:341/23")
                                          MINUTO("10:4\xA4:00", "Club Norte", "2:341/20")
                                          "----------  Fri 0\xA4 Sep 91, mailer 2.02\n"
                                          MINUTO("11:00:00", "Club Norte", "2:341/20")
                                          "----------  Sat 07 Sep 91, mailer 2.02\n"
                                          MINUTO("12:00:00", "Club Norte", "2:341/20"));
  resultado r = ejecutanivaro(carpeta, {});
  EXPECT_EQ(1, r.codigo);
  // ancho is the width of the name in screen columns, not its size in bytes: the name with
  // \xC3\xB1 has 11 bytes but fills 10 columns, and padding by size would leave the line a space
  // short. It must not exceed 20, or the unsigned subtraction wraps round to an enormous length.
  auto linea = [](const char* hora, const std::string& nombre, std::size_t ancho,
                  const std::string& fecha = "05/09/91") {
    return " " + fecha + " " + std::string(hora) + " " + nombre + std::string(20 - ancho, ' ') +
           "        0        0   1:00  451.50\n";
  };
  EXPECT_NE(std::string::npos, r.salida.find(linea("10:00:00", "Club Norte", 10)));
  EXPECT_NE(std::string::npos, r.salida.find(linea("10:10:00", "Espa\xC3\xB1" "a BBS", 10)));
  EXPECT_NE(std::string::npos, r.salida.find(linea("10:20:00", "Tab\xE2\x98\xBA" "Club", 8)));
  // The name is cut to its first 20 characters, which fill the column without padding; the letter
  // of code page 437 comes later and must not show in any form.
  EXPECT_NE(std::string::npos, r.salida.find(linea("10:30:00", "Biblioteca del Turia", 20)));
  EXPECT_NE(std::string::npos, r.salida.find(linea("10:4\xC3\xB1:00", "Club Norte", 10)));
  // The call has a plain name and time, so the odd byte in this line comes from the date line
  // before it, with the day shown as it was read.
  EXPECT_NE(std::string::npos, r.salida.find(linea("11:00:00", "Club Norte", 10, "0\xC3\xB1/09/91")));
  EXPECT_NE(std::string::npos, r.salida.find(linea("12:00:00", "Club Norte", 10, "07/09/91")));
  // The UTF-8 forms expected above, C3 B1 and E2 98 BA, contain neither of these bytes, so they
  // would appear only if a letter of the log had gone out unconverted.
  EXPECT_EQ(std::string::npos, r.salida.find('\xA4'));
  EXPECT_EQ(std::string::npos, r.salida.find('\x01'));
  EXPECT_EQ(std::string::npos, r.salida.find('\r'));
}

// Two Octobers and the January between them: the month report, its message and the HTML page list
// three months in date order, each year named before its first month.
TEST(nivaro, MonthsOfTwoYearsStayApartInEveryReport) {
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  escribefichero(carpeta + "/NIVARO.CFG",
                 "COSTE_MES COSTEMES.TXT\n"
                 "HTML COSTES.HTM\n"
                 "NETMAIL MAIL\\\n"
                 "DIRECCION 2:341/70\n"
                 "LOG FD.LOG\n"
                 "PRECIOPASO 10\n"
                 "TARIFAS\n"
                 "N LU-DO 00:00 23:59\n"
                 "F FE    00:00 23:59\n"
                 "+FINTARIFAS\n"
                 "TIPOS\n"
                 "Local 0 60\n"
                 "+FINTIPOS\n"
                 "-Local\n"
                 "Club Norte\n");
  // Each call is one step of 10 and no IMPUESTO is set, so amounts are 10.00 a call with 0.00 of
  // IVA. October 2026 has two calls where October 2025 has one: if the two were added together, a
  // single row would show 3 calls and 30.00.
  escribefichero(carpeta + "/FD.LOG",
                 "----------  Fri 31 Oct 25\n" MINUTO("10:00:00", "Club Norte", "2:341/20")
                 "----------  Thu 01 Jan 26\n" MINUTO("10:00:00", "Club Norte", "2:341/20")
                 "----------  Sat 31 Oct 26\n" MINUTO("10:00:00", "Club Norte", "2:341/20")
                 MINUTO("11:00:00", "Club Norte", "2:341/20"));
  // The folder has to exist before the run for the message to be stored in it; the configuration
  // names it the DOS way, as MAIL\.
  ASSERT_EQ(0, mkdir((carpeta + "/MAIL").c_str(), 0755));
  resultado r = ejecutanivaro(carpeta, {});
  EXPECT_EQ(1, r.codigo);
  // The margin of the first line is left out because the search below supplies it. Being one
  // continuous text, it also proves that 2026 is named once, before January, and not again before
  // October.
  const std::string filas =
      "2025\r\n"
      "                Octubre            1    10.00     0.00    10.00\r\n"
      "                2026\r\n"
      "                Enero              1    10.00     0.00    10.00\r\n"
      "                Octubre            2    20.00     0.00    20.00\r\n"
      "                -----------------------------------------------\r\n"
      "                TOTALES:           4    40.00     0.00    40.00\r\n";
  std::string meses = leefichero(carpeta + "/COSTEMES.TXT");
  // The search begins at the end of the rule under the titles, so nothing may stand between the
  // header and the first year.
  EXPECT_NE(std::string::npos, meses.find("-------\r\n" + std::string(16, ' ') + filas));
  // The folder starts empty, and the message is expected under the number 2.
  std::string mensaje = leefichero(carpeta + "/MAIL/2.msg");
  // The message has the same rows with a margin of 9 instead of 16, so it needs its own expected
  // text.
  EXPECT_NE(std::string::npos, mensaje.find("-------\r\n"
                                            "         2025\r\n"
                                            "         Octubre            1    10.00     0.00    10.00\r\n"
                                            "         2026\r\n"
                                            "         Enero              1    10.00     0.00    10.00\r\n"
                                            "         Octubre            2    20.00     0.00    20.00\r\n"
                                            "         -----------------------------------------------\r\n"));
  std::string pagina = leefichero(carpeta + "/COSTES.HTM");
  // The page puts the year in the month's own cell instead of on a line above, so the three rows
  // are looked for one by one and their order is checked by position.
  std::size_t a = pagina.find("<td>Octubre de 2025</td><td>1</td>"), b = pagina.find("<td>Enero de 2026</td><td>1</td>"),
              c = pagina.find("<td>Octubre de 2026</td><td>2</td>");
  EXPECT_NE(std::string::npos, a);
  EXPECT_LT(a, b);
  // b needs no check of its own: npos is the largest size_t, so a missing January could not be
  // less than c. c does need one, since a missing last row would satisfy this comparison.
  EXPECT_LT(b, c);
  EXPECT_NE(std::string::npos, c);
}
