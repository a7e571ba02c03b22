#include "log/log.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "cost/cost.h"
#include "log/identifica.h"
#include "report/informe.h"
#include "screen/multitasker.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

TEST(leefecha, TakesDayMonthAndYearFromTheirColumns) {
  struct {
    const char* linea;
    const char* fecha;
    int dia, mes, anio;
    int16_t semana;
  } casos[] = {
      {"----------  Thu 05 Sep 91, mailer", "05/09/91", 5, 9, 91, 3},
      {"----------  Sun 31 Dec 00", "31/12/00", 31, 12, 0, 6},
      {"----------  sun  1 Jan 92", " 1/01/92", 1, 1, 92, -1},  // day and year as they stand
      {"----------  Mon 07 Feb 9", "07/02/ 9", 7, 2, 9, 0},
      {"----------  Mo  07 Feb", "07/02/  ", 7, 2, 0, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    char fecha[9];
    leefecha(c.linea, fecha);
    EXPECT_STREQ(c.fecha, fecha);
    EXPECT_EQ(c.dia, fechaactual.dia);
    EXPECT_EQ(c.mes, fechaactual.mes);
    EXPECT_EQ(c.anio, fechaactual.anio);
    EXPECT_EQ(c.semana, diasemana(c.linea));
  }
}

TEST(leefecha, UnknownMonthEndsTheRun) {
  const char* lineas[] = {"----------  Thu 05 sep 91", "----------  Thu 05 Se", "--"};
  for (const char* linea : lineas) {
    SCOPED_TRACE(linea);
    entornoprueba e;
    char fecha[9];
    EXPECT_EQ(CODIGOERROR, e.codigosalida([&] { leefecha(linea, fecha); }));
    EXPECT_EQ("ERROR en formato de fecha:\r\n" + std::string(linea) + std::string(74 - std::strlen(linea), ' ') + "\r\n",
              e.vista.error);
  }
}

TEST(comparafecha, YearThenMonthThenDay) {
  struct {
    const char *a, *b;
    int signo;
  } casos[] = {
      {"05/09/91", "05/09/91", 0}, {"06/09/91", "05/09/91", 1}, {"31/08/91", "01/09/91", -1},
      {"01/01/92", "31/12/91", 1}, {"31/12/99", "01/01/00", -1},  // 00 is 2000, after 1999
      {"01/01/80", "31/12/79", -1}, {" 1/01/00", "01/01/00", 0},  // a day as the log writes it
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    int r = comparafecha(c.a, c.b);
    EXPECT_EQ(c.signo, (r > 0) - (r < 0));
  }
}

TEST(tiempoconexion, EndStampMinusConnectStamp) {
  struct {
    const char *inicio, *fin, *tiempo;
  } casos[] = {
      {"14:02:20", "14:07:27", "05:07"},   {"14:00:00", "16:05:00", "125:00"},
      {"08:00:00", "18:00:00", "600:00"},  // beyond 16 bits of seconds
      {"23:59:50", "00:00:05", "00:15"},   // past midnight
      {"14:02:20", "14:02:20", "00:00"},   {"14:02", "14:03:01", "01:01"},  // missing seconds count 0
      {"99:00:30", "00:00:00", "-4500:-30"},                                // more than a day back: as C prints it
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.inicio) + " " + c.fin);
    char tiempo[16];
    tiempoconexion(tiempo, c.inicio, c.fin);
    EXPECT_STREQ(c.tiempo, tiempo);
  }
}

#define FECHA "----------  Thu 05 Sep 91\n"
#define LLAMADA "+ 10:00:00  Calling Club, 1:1/1\n"
#define CONECTA "= 10:00:05  CONNECT 2400\n"

TEST(procesalog, GivesUpTimeSlicesAtTheSetPoints) {
  struct {
    const char* caso;
    const char* inicio;
    const char* log;
    int pausas, llamadas;
  } casos[] = {
      {"priced at its end line", "", FECHA LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n", 2, 1},
      {"priced at the next call line", "", FECHA LLAMADA CONECTA LLAMADA "~ 10:02:00  nada\n", 0, 1},
      {"dropped at a second connect", "", FECHA LLAMADA CONECTA CONECTA, 1, 0},
      {"dropped at the end of the log", "", FECHA LLAMADA CONECTA "* 10:00:10  S a; 100\n", 1, 0},
      {"dropped before it connects", "", FECHA LLAMADA FECHA, 0, 0},
      {"early date lines of the window", "07/09/91",
       "----------  Tue 03 Sep 91\n" LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n"
       "----------  Wed 04 Sep 91\n----------  Sat 07 Sep 91\n",
       2, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    nodominimo(e);
    copiatexto(fechaini, c.inicio);
    e.fs.ficheros["FD.LOG"] = c.log;
    dvpresente = 1;
    EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
    EXPECT_EQ(c.pausas, e.dv.pausas());
    EXPECT_EQ(c.llamadas, directorio[0]->llamadas);
  }
}

TEST(procesalog, FatalErrorsOfTheLog) {
  std::string mes = "----------  Fri 06 sep 91";
  std::string formato = "ERROR en formato de fecha:\r\n";
  struct {
    const char* caso;
    const char* inicio;
    std::string log;  // empty: no log file
    std::string mensaje;
  } casos[] = {
      {"no log", "", "", "ERROR: FD.LOG no encontrado.\n"},
      {"a bad month in the pass", "", FECHA "~ 10:00:00  nada\n" + mes + "\n", formato + mes + std::string(49, ' ') + "\r\n"},
      {"a bad month before the window", "06/09/91", "--\n" FECHA, formato + "--" + std::string(72, ' ') + "\r\n"},
      {"a bad month inside a connection", "", FECHA LLAMADA CONECTA + mes + "\n$ 10:01:00  Fin, 0:55 0\n",
       formato + mes + std::string(49, ' ') + "\r\n"},
      {"a bad month after a call that never connected", "", FECHA LLAMADA + mes + "\n",
       formato + mes + std::string(49, ' ') + "\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    nodominimo(e);
    copiatexto(fechaini, c.inicio);
    if (!c.log.empty()) e.fs.ficheros["FD.LOG"] = c.log;
    EXPECT_EQ(CODIGOERROR, e.codigosalida([] { procesalog(); }));
    EXPECT_EQ(c.mensaje, e.vista.error);
  }
}

TEST(procesalog, ReadErrorEndsTheRunInsteadOfPassingForTheEnd) {
  entornoprueba e;
  nodominimo(e);
  std::string log = FECHA "+ 10:00:00  Calling Club, 1:100/1\n"
                          "= 10:00:05  CONNECT 2400\n"
                          "$ 10:02:05  Fin, 2:00 0\n";
  std::size_t bueno = log.size();
  log += std::string(70000, '~') + "\n+ 11:00:00  Calling Club, 1:100/1\n";
  e.fs.ficheros["FD.LOG"] = log;
  e.fs.fallalectura["FD.LOG"] = bueno + 20000;  // past the first buffer: a refill fails
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { procesalog(); }));
  EXPECT_EQ("ERROR: Imposible leer fichero FD.LOG\r\n", e.vista.error);
  EXPECT_EQ(1, lineasinforme);  // the call read before the failure was reported
}

TEST(procesalog, NodeAddressIsCutToItsNineteenCharacters) {
  entornoprueba e;
  nodominimo(e);
  e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Calling Club,   1:100/1234567890123456789,x\n";
  EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
  ASSERT_EQ(1, ndircache);
  EXPECT_STREQ("1:100/1234567890123", dircache[0]->direccion);
}

// The connect time of a call priced at the next call line comes from the second word of its connect
// line and of its last stamp line, whatever their shape.
TEST(procesalog, StampsAreTheSecondWordOfTheirLines) {
  struct {
    const char *conecta, *sello, *tiempo;
  } casos[] = {
      {"= 10:00:05  CONNECT 2400", "? 10:01:00  EMSI", " 00:55"},
      {"=  10:00:05 CONNECT", "?\t10:01:10 x", " 01:05"},
      {"= 10:00:05  CONNECT", "? 10:02:05", " 02:00"},
      {"= 10:00:05x CONNECT", "? 10:01:05x", " 01:00"},  // a longer word: its first eight
      {"= 9:00:05   CONNECT", "? 9:01:10  x", " 01:05"},
      {"= 10:00:05  CONNECT", "? 10:0\t1:10 x", "1439:5"},  // the word ends at the tab: 10:0, a day round
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conecta + std::string(" / ") + c.sello);
    entornoprueba e;
    nodominimo(e);
    e.fs.ficheros["FD.LOG"] = std::string(FECHA LLAMADA) + c.conecta + "\n" + c.sello + "\n" LLAMADA;
    EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
    std::size_t linea = e.vista.normal.find("\r\n 05/09/91");
    ASSERT_NE(std::string::npos, linea);
    EXPECT_EQ(c.tiempo, e.vista.normal.substr(linea + 2 + 58, 6));
  }
}

// The connect line and the last stamp line before the next call line count, also when the reader
// has moved its lines since: a last line without a line feed, longer than all the lines before it,
// goes to the start of the reader's buffer over them.
TEST(procesalog, LastStampCountsWhereverTheReaderPutsIt) {
  std::string ultima = "+ 10:05:00  Calling Club, 1:1/1, " + std::string(300, 'x');
  struct {
    std::string resto, tiempo;
  } casos[] = {
      {"? 10:01:00  EMSI\n? 10:02:30  Mail\n~ 10:03:00  x\n" LLAMADA, " 02:25"},
      {"? 10:01:00  EMSI\n" + ultima, " 00:55"},
      {"? 10:01:00  EMSI\n~ 10:03:00  x\n* 10:04:00  S a; 5b\n" + ultima, " 00:55"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.resto);
    entornoprueba e;
    nodominimo(e);
    e.fs.ficheros["FD.LOG"] = FECHA LLAMADA CONECTA + c.resto;
    EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
    std::size_t linea = e.vista.normal.find("\r\n 05/09/91");
    ASSERT_NE(std::string::npos, linea);
    EXPECT_EQ(c.tiempo, e.vista.normal.substr(linea + 2 + 58, 6));
  }
}

// Byte counts are read as the C library reads a number (blanks, a sign) and gathered in 32 bits.
TEST(procesalog, ByteCountsReadAsNumbersOf32Bits) {
  entornoprueba e;
  nodominimo(e);
  e.fs.ficheros["FD.LOG"] = FECHA LLAMADA CONECTA
      "* 10:00:10  S a; 4294967396b\n"   // 2^32 + 100 wraps to 100
      "* 10:00:11  R b; +50b\n"
      "% 10:00:12  End of send ( 7 bytes\n"  // replaces what was received: the last transfer was R
      "$ 10:01:00  Fin, 0:55 connect, 4294967297 bytes\n";  // 2^32 + 1 more sent
  EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
  std::size_t linea = e.vista.normal.find("\r\n 05/09/91");
  ASSERT_NE(std::string::npos, linea);
  EXPECT_EQ("       7      101", e.vista.normal.substr(linea + 2 + 40, 17));
}

// The name runs from column 20 to a ',' and the address from the first ',' of the line: with a ','
// before column 20 the two are not the same ','.
TEST(procesalog, CommaBeforeTheNameStartsTheAddress) {
  entornoprueba e;
  nodominimo(e);
  e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Call, xyClub, 1:1/1\n" CONECTA "$ 10:01:00  Fin, 0:55 0\n";
  EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
  ASSERT_EQ(1, ndircache);
  EXPECT_STREQ("xyClub", dircache[0]->direccion);
  EXPECT_EQ(1, directorio[0]->llamadas);  // charged to Club by its name
}

// A call line without a ',' has no address: it is known by its name, never by the address of the
// call before it, which the cache would charge it to.
TEST(procesalog, CallLineWithoutAddressIsKnownByItsName) {
  entornoprueba e;
  leeconfigprueba(e, "LOG FD.LOG\nPRECIOPASO 10\nTARIFAS\nA LU-DO 00:00 23:59\n+FINTARIFAS\n"
                     "TIPOS\nLocal 1 60\n+FINTIPOS\n-Local\nClub\nOtra\n");
  e.fs.ficheros["FD.LOG"] = FECHA LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n"
                            "+ 11:00:00  Calling Otra\n" CONECTA "$ 11:01:00  Fin, 0:55 0\n"
                            "+ 12:00:00  Calling Nueva\n" CONECTA "$ 12:01:00  Fin, 0:55 0\n";
  EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
  ASSERT_EQ(2, nbbs);
  EXPECT_EQ(1, directorio[0]->llamadas);  // Club
  EXPECT_EQ(1, directorio[1]->llamadas);  // Otra
  EXPECT_EQ(2200, costetotal);            // Nueva is not in the directory: not priced
  EXPECT_NE(std::string::npos, e.vista.normal.find(" 05/09/91 12:00:00 Nueva" + std::string(23, ' ') + "0" + std::string(8, ' ') + "0   0:55  ??????"));
}

// A call counts in the month of its call line, a session that runs into the next month included; the
// calls after the date line count in the new month.
TEST(procesalog, CallCountsInTheMonthOfItsCallLine) {
  entornoprueba e;
  nodominimo(e);
  copiatexto(COSTE_MES, "MESES.TXT");
  e.fs.ficheros["FD.LOG"] =
      "----------  Thu 31 Oct 91\n"
      "+ 23:59:00  Calling Club, 1:1/1\n"
      "= 23:59:10  CONNECT 2400\n"
      "----------  Fri 01 Nov 91\n"
      "$ 00:01:00  Fin, 1:50 0\n"
      "+ 00:10:00  Calling Club, 1:1/1\n"
      "= 00:10:10  CONNECT 2400\n"
      "$ 00:11:00  Fin, 0:50 0\n";
  EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
  EXPECT_EQ(1, totalmes(1991, 10).llamadas);
  EXPECT_EQ(1, totalmes(1991, 11).llamadas);
  EXPECT_EQ(1, fechaactual.dia);  // the date of the log is the latest date line again
  EXPECT_EQ(11, fechaactual.mes);
}

// Every call line before the first date line whose next line is a connect line is counted, whatever
// -BBS and -GRP say and without being identified; the window search of -Ini passes over them uncounted.
TEST(procesalog, CountsTheCallsBeforeTheFirstDateLine) {
  // Two of the four connected: the first, and the last, cut by the date line.
  const std::string antes = LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n" LLAMADA "+ 10:05:00  Calling Otra, 2:2/2\n"
      "+ 10:06:00  Mail from 1:1/1 unpacked\n" LLAMADA CONECTA;
  struct {
    const char* caso;
    std::string log;
    const char *inicio, *bbs;
    char grupo;
    int32_t antes;
    int16_t identificadas;  // addresses cached: only calls after the first date line are identified
  } casos[] = {
      {"connected ones only", antes + FECHA LLAMADA, "", "", 0, 2, 1},
      {"whatever -BBS says", antes + FECHA, "", "Nadie", 0, 2, 0},
      {"whatever -GRP says", antes + FECHA, "", "", 'x', 2, 0},
      {"a log without a date line", antes, "", "", 0, 2, 0},
      {"none before the first date line", FECHA LLAMADA, "", "", 0, 0, 1},
      {"-Ini passes over them", antes + FECHA, "05/09/91", "", 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    nodominimo(e);
    copiatexto(fechaini, c.inicio);
    copiatexto(filtrobbs, c.bbs);
    filtrogrupo = c.grupo;
    e.fs.ficheros["FD.LOG"] = c.log;
    resumenlog r{};
    EXPECT_EQ(-1, e.codigosalida([&] { r = procesalog(); }));
    EXPECT_EQ(c.antes, r.sinfecha);
    EXPECT_EQ(c.identificadas, ndircache);
    EXPECT_EQ(0, directorio[0]->llamadas);
  }
}

// The window compares dates by the year rule: 99 is 1999, 00 is 2000.
TEST(procesalog, WindowAcrossTheTurnOfTheCentury) {
  const char* log =
      "----------  Fri 31 Dec 99\n" LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n"
      "----------  Sat 01 Jan 00\n" LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n";
  struct {
    const char *inicio, *fin;
    int32_t llamadas;
  } casos[] = {
      {"", "31/12/99", 1}, {"", "01/01/00", 2}, {"01/01/00", "", 1}, {"31/12/99", "", 2}, {"02/01/00", "", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.inicio) + " - " + c.fin);
    entornoprueba e;
    nodominimo(e);
    copiatexto(fechaini, c.inicio);
    copiatexto(fechafin, c.fin);
    e.fs.ficheros["FD.LOG"] = log;
    EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
    EXPECT_EQ(c.llamadas, directorio[0]->llamadas);
  }
}

// An end line's connect time is read whole, M:SS with any minutes or H:MM:SS, and priced in full;
// the report shows it as given, its line widened where it needs to be.
TEST(procesalog, SessionsOfAnyLengthArePricedWhole) {
  struct {
    const char* final;  // the end line, or the stamp line before the next call
    const char* tiempo;
    int64_t centimos;  // steps of 60 s at 10 plus the fixed charge of 1
  } casos[] = {
      {"$ 11:00:00  Sesion, 59:59 0", " 59:59", 60100},
      {"$ 11:40:00  Sesion, 100:00 0", "100:00", 100100},
      {"$ 12:03:45  Session, 123:45 online", "123:45", 124100},
      {"$ 20:00:20  Session, 600:20 online", "600:20", 601100},
      {"$ 11:15:20  Session, 1:15:20 online", "1:15:20", 76100},
      {"$ 11:15:20  Session, 1:15:2 online", "1:15:", 2100},  // not of either form: cut as always
      {"? 11:40:05  stamp\n+ 12:00:00  Calling Club, 1:1/1", "100:00", 100100},  // from 10:00:05
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.final);
    entornoprueba e;
    nodominimo(e);
    e.fs.ficheros["FD.LOG"] = std::string(FECHA LLAMADA CONECTA) + c.final + "\n";
    EXPECT_EQ(-1, e.codigosalida([] { procesalog(); }));
    EXPECT_EQ(c.centimos, costetotal);
    EXPECT_NE(std::string::npos, e.vista.normal.find(std::string(" ") + c.tiempo + " "));
  }
}

// What the pass tells beside the totals, so that no bill is silently zero or short.
TEST(procesalog, ToldWhatItCouldNotPrice) {
  struct {
    const char* caso;
    std::string log;
    const char* bbs;
    char grupo;
    const char *abiertahora, *abiertanombre;
    bool nomailer, ninguna;
  } casos[] = {
      {"a log cut inside a connection", FECHA LLAMADA CONECTA "* 10:00:10  S a; 100\n", "", 0, "10:00:00", "Club",
       false, false},
      {"a log cut before the connect", FECHA LLAMADA, "", 0, "", "", false, false},
      {"another mailer's log",
       "- 31 Oct 10:00:00 [1234] BEGIN, binkd/1.0\n+ 31 Oct 10:00:01 [1234] call to 2:355/1@fidonet\n", "", 0, "", "",
       true, false},
      {"an empty log, freshly rotated", "", "", 0, "", "", false, false},
      {"a -BBS of no call", FECHA LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n", "OTRA", 0, "", "", false, true},
      {"a -GRP of no call", FECHA LLAMADA CONECTA "$ 10:01:00  Fin, 0:55 0\n", "", 'x', "", "", false, true},
      {"a -BBS of a call that never connected", FECHA LLAMADA FECHA, "CLUB", 0, "", "", false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    nodominimo(e);
    copiatexto(filtrobbs, c.bbs);
    filtrogrupo = c.grupo;
    e.fs.ficheros["FD.LOG"] = c.log;
    resumenlog r{};
    EXPECT_EQ(-1, e.codigosalida([&] { r = procesalog(); }));
    EXPECT_STREQ(c.abiertahora, r.abiertahora);
    EXPECT_STREQ(c.abiertanombre, r.abiertanombre);
    EXPECT_EQ(c.nomailer, r.nomailer);
    EXPECT_EQ(c.ninguna, r.ninguna);
    EXPECT_EQ(0, directorio[0]->llamadas);
  }
}

TEST(procesalog, NoLogNamedEndsTheRun) {
  entornoprueba e;
  nodominimo(e);
  LOG[0] = '\0';
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { procesalog(); }));
  EXPECT_EQ("ERROR: NIVARO.CFG no dice que log leer (LOG).\r\n", e.vista.error);
}
