/*
 * Checks the date parser by itself, then runs whole logs through procesalog and totalesinforme
 * against a fake file system and compares the files and error text left behind. nodocsv supplies
 * the shared configuration, and a test adds its own settings after it and before the run. In these
 * runs codigosalida gives -1 when the program was not ended early, and CODIGOERROR when a file
 * error stopped it.
 */
#include "report/datos.h"

#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "log/log.h"
#include "report/informe.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

TEST(fechanumeros, TwoYearDigitsAreTheYearsFrom1980To2079) {
  // The bad lengths fail at different places: "21/10/9" has its terminator where the second year
  // digit should be, while "21/10/911" has a digit where the terminator should be.
  struct {
    const char* fecha;
    bool valida;
    int dia, mes, anio;
  } casos[] = {
      {"21/10/91", true, 21, 10, 1991}, {" 5/09/91", true, 5, 9, 1991},   {"01/01/80", true, 1, 1, 1980},
      {"31/12/79", true, 31, 12, 2079}, {"29/02/00", true, 29, 2, 2000},  {"00/10/91", false, 0, 0, 0},
      {"32/10/91", false, 0, 0, 0},     {"21/13/91", false, 0, 0, 0},     {"21/00/91", false, 0, 0, 0},
      {"21/10/9", false, 0, 0, 0},      {"21/10/911", false, 0, 0, 0},    {"2a/10/91", false, 0, 0, 0},
      {"21-10-91", false, 0, 0, 0},     {"", false, 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fecha);
    int dia = 0, mes = 0, anio = 0;
    ASSERT_EQ(c.valida, fechanumeros(c.fecha, &dia, &mes, &anio));
    // The numbers are not checked after a refusal, because the range test comes last: 32/10/91 has
    // already stored 32, 10 and 1991 when it returns false.
    if (!c.valida) continue;
    EXPECT_EQ(c.dia, dia);
    EXPECT_EQ(c.mes, mes);
    EXPECT_EQ(c.anio, anio);
  }
}

// The node of nodominimo with ten seconds before the connect, a BBS of a group, one whose name
// would be a formula, and a pattern.
static void nodocsv(entornoprueba& e) {
  // The base node comes first, since the lines below add to it. They are kept in writable arrays
  // because lineaconfig takes a plain char pointer.
  nodominimo(e);
  char lineas[][24] = {"+CSV LLAMADAS.CSV", "+COSTES COSTES.TXT", "+INITCONEXION 10", "Sur, g", "=Formula", "1:1/*"};
  for (char* l : lineas) lineaconfig(l);
}

// A macro rather than a constant, so that it joins the log literals that follow it. Its day line
// is what gives the rows their date, 1991-09-05.
#define FECHA "----------  Thu 05 Sep 91\n"

TEST(datos, RunWritesTheHeaderThenOneRowPerCallLine) {
  entornoprueba e;
  nodocsv(e);
  e.fs.ficheros["FD.LOG"] = FECHA
      "+ 10:00:00  Calling Sur, 2:2/2\n= 10:00:05  CONNECT\n* 10:00:10  S a; 300\n$ 10:01:00  Fin, 1:50 0\n"
      "+ 11:00:00  Calling Nadie, 3:3/3\n= 11:00:05  CONNECT\n$ 11:01:00  Fin, 0:55 0\n"
      "+ 12:00:00  Calling =Formula, 4:4/4\n= 12:00:05  CONNECT\n$ 12:01:00  Fin, 0:00 0\n"
      "+ 13:00:00  Calling Nodo \x82 \"uno\", 1:1/7\n= 13:00:05  CONNECT\n$ 13:01:00  Fin, 2:00 0\n";
  EXPECT_EQ(-1, e.codigosalida([] {
    totalesinforme(procesalog());
  }));
  EXPECT_EQ(
      "fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada\r\n"
      "1991-09-05,10:00:00,Sur,2:2/2,g,Local,A,120,2,21.00,0,300,si\r\n"
      "1991-09-05,11:00:00,Nadie,3:3/3,,,,,,,0,0,no\r\n"
      "1991-09-05,12:00:00,'=Formula,4:4/4,,Local,A,10,1,11.00,0,0,si\r\n"
      "1991-09-05,13:00:00,\"Nodo \xC3\xA9 \"\"uno\"\"\",1:1/7,,Local,A,130,3,31.00,0,0,si\r\n",
      e.fs.ficheros["LLAMADAS.CSV"]);
}

// With no call line to open the files, the header depends on cierradatos calling abredatos itself.
TEST(datos, RunWithoutCallsWritesTheHeaderAlone) {
  entornoprueba e;
  nodocsv(e);
  e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Calling Club, 2:2/2\n";  // it never connected
  EXPECT_EQ(-1, e.codigosalida([] {
    totalesinforme(procesalog());
  }));
  EXPECT_EQ("fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada\r\n",
            e.fs.ficheros["LLAMADAS.CSV"]);
}

TEST(datos, RunThatIsOnlyShownWritesNeitherFile) {
  entornoprueba e;
  nodocsv(e);
  copiatexto(HTML, "COSTES.HTM");
  // abredatos returns on this flag before it checks names or creates anything, so condatos stays
  // false although both files are set.
  solopantalla = true;
  e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Calling Club, 2:2/2\n= 10:00:05  CONNECT\n$ 10:01:00  Fin, 1:50 0\n";
  EXPECT_EQ(-1, e.codigosalida([] {
    totalesinforme(procesalog());
  }));
  EXPECT_EQ(0u, e.fs.ficheros.count("LLAMADAS.CSV"));
  EXPECT_EQ(0u, e.fs.ficheros.count("COSTES.HTM"));
  EXPECT_FALSE(condatos);
}

// Both files are set in every case, and the CSV is created first; when the page cannot be created,
// the CSV stream is therefore already open as the program ends.
TEST(datos, FileThatCannotBeCreatedOrWrittenEndsTheRun) {
  struct {
    const char* nombre;
    bool abre;  // created, but its writes fail
    const char* error;
  } casos[] = {
      {"LLAMADAS.CSV", false, "ERROR: Imposible crear fichero LLAMADAS.CSV\r\n"},
      {"COSTES.HTM", false, "ERROR: Imposible crear fichero COSTES.HTM\r\n"},
      {"LLAMADAS.CSV", true, "ERROR: Imposible escribir fichero LLAMADAS.CSV\r\n"},
      {"COSTES.HTM", true, "ERROR: Imposible escribir fichero COSTES.HTM\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.error);
    entornoprueba e;
    nodocsv(e);
    copiatexto(HTML, "COSTES.HTM");
    (c.abre ? e.fs.nograba : e.fs.noabre).insert(c.nombre);
    e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Calling Club, 2:2/2\n= 10:00:05  CONNECT\n$ 10:01:00  Fin, 1:50 0\n";
    EXPECT_EQ(CODIGOERROR, e.codigosalida([] {
      totalesinforme(procesalog());
    }));
    // Comparing the whole error text also shows that the failure is reported once: cierradatos
    // drops its pointer to a stream before closing it, so the end of the program does not meet
    // that stream again.
    EXPECT_EQ(c.error, e.vista.error);
  }
}

// A CSV file or page that names another file of the run would replace it when the run completes.
TEST(datos, NameOfAnotherFileOfTheRunIsRefused) {
  // A later +CSV line replaces the name nodocsv set. When both names are equal the message starts
  // with CSV, because that name is checked first. The last two cases must pass: COSTES.TXT.HTM
  // merely begins with the name of a report, and the comparison needs both names to end together.
  struct {
    const char *linea, *error;
  } casos[] = {
      {"+CSV fd.log", "ERROR: CSV y LOG son el mismo fichero: fd.log\r\n"},
      {"+CSV Costes.Txt", "ERROR: CSV y COSTES son el mismo fichero: Costes.Txt\r\n"},
      {"+HTML LLAMADAS.CSV", "ERROR: CSV y HTML son el mismo fichero: LLAMADAS.CSV\r\n"},
      {"+HTML Nivaro.Cfg", "ERROR: HTML y NIVARO.CFG son el mismo fichero: Nivaro.Cfg\r\n"},
      {"+CSV NIVARO.DAT", "ERROR: CSV y NIVARO.DAT son el mismo fichero: NIVARO.DAT\r\n"},
      {"+HTML SUB\\P.HTM", ""},
      {"+HTML COSTES.TXT.HTM", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    nodocsv(e);
    char linea[64];
    copiatexto(linea, c.linea);
    lineaconfig(linea);
    e.fs.ficheros["FD.LOG"] = FECHA "+ 10:00:00  Calling Club, 2:2/2\n= 10:00:05  CONNECT\n$ 10:01:00  Fin, 1:50 0\n";
    // Copied before the run, so that the log can be shown to be unchanged whether the name was
    // refused or accepted.
    std::string antes = e.fs.ficheros["FD.LOG"];
    int codigo = e.codigosalida([] {
      totalesinforme(procesalog());
    });
    // An empty expected error marks a name that is accepted, and such a run must finish normally.
    EXPECT_EQ(c.error[0] ? CODIGOERROR : -1, codigo);
    EXPECT_EQ(c.error, e.vista.error);
    EXPECT_EQ(antes, e.fs.ficheros["FD.LOG"]);
  }
}
