#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "screen/multitasker.h"
#include "screen/salida.h"
#include "screen/screen.h"
#include "testing/entorno.h"
#include "testing/programa.h"

static std::string rep(unsigned char c, int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(c)); }

static char* argumentos[] = {const_cast<char*>("nivaro"), nullptr};

TEST(nivaro, MissingConfigurationEndsWith255AndRestoresTheScreen) {
  entornoprueba e;
  e.con.cursorinicio = 6;
  e.con.cursorfin = 7;
  EXPECT_EQ(255, e.codigosalida([] { nivaro(1, argumentos); }));
  EXPECT_EQ("\r\n\nNIVARO.CFG no encontrado.\a\a\n", e.fs.error);
  EXPECT_EQ(std::string(80, ' '), e.fila(25));
  EXPECT_EQ(0x07, e.con.en(1, 25).atributo);
  EXPECT_EQ(0x07, e.con.en(80, 25).atributo);
  EXPECT_EQ(1, e.con.x);
  EXPECT_EQ(24, e.con.y);
  EXPECT_EQ(6, e.con.cursorinicio);  // the shape from before the run
  EXPECT_EQ(7, e.con.cursorfin);
}

TEST(nivaro, CompleteRunReturnsOneAndRestoresTheScreen) {
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = "LOG FD.LOG\n";
  e.fs.ficheros["FD.LOG"] = "";
  e.con.ventana(4, 8, 77, 22);
  e.con.colortexto(14);
  int codigo = 0;
  EXPECT_EQ(-1, e.codigosalida([&] { codigo = nivaro(1, argumentos); }));
  EXPECT_EQ(1, codigo);
  // No call in the log: the call report still closes with its totals on the screen.
  EXPECT_NE(std::string::npos, e.vista.normal.find("Total factura.:      0.00\r\n"));
  EXPECT_EQ(1, e.con.izq);
  EXPECT_EQ(80, e.con.der);
  EXPECT_EQ(0x07, e.con.atributoactual());
  EXPECT_EQ(24, e.con.y);
  EXPECT_EQ(0, e.dv.llamadas.size());  // no multitasker: no interrupt 15h call at all
}

TEST(nivaro, DrawsTheTitleFirstAndTheShadeOnlyAfterTheConfiguration) {
  struct {
    const char* nombre;
    bool configuracion;
    std::string fila1, fila7;
  } casos[] = {
      // The title panel stands on the cleared screen when the configuration stops the run.
      {"missing configuration", false, rep(' ', 16) + "\xC9" + rep(0xCD, 45) + "\xBB" + rep(' ', 17), rep(' ', 80)},
      {"complete run", true, rep(0xB0, 16) + "\xC9" + rep(0xCD, 45) + "\xBB" + rep(0xB0, 17),
       rep(0xB0, 2) + "\xDA" + rep(0xC4, 74) + "\xBF" + rep(0xB0, 2)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    if (c.configuracion) e.fs.ficheros["NIVARO.CFG"] = "";
    e.con.caracterbios('x', 0x4E, 2000);  // what the screen held before the run
    e.codigosalida([] { nivaro(1, argumentos); });
    EXPECT_EQ(c.fila1, e.fila(1));
    EXPECT_EQ(c.fila7, e.fila(7));
    EXPECT_EQ(rep(' ', 80), e.fila(25));
    EXPECT_EQ(0x07, e.con.en(1, 7).atributo);
  }
}

TEST(nivaro, HidesTheCursorDuringTheRun) {
  entornoprueba e;
  guardacursor();
  EXPECT_GT(e.con.cursorinicio, e.con.cursorfin);
  restauracursor();
  EXPECT_EQ(6, e.con.cursorinicio);
}

TEST(preparapantalla, LaysOutTheShadeTitlePanelAndWorkWindow) {
  const std::string lineas[4] = {"   NIVARO (Coste de las llamadas del nodo)   ", rep(' ', 45),
                                 "   Escrito por y para los sysops de la red   ",
                                 "   Version 1.2B3 del 28 de febrero de 1994   "};
  struct {
    const char* nombre;
    uint16_t version;
    std::string fila24;
    uint8_t interior;  // the blank inside of the work window: frame background, last foreground
  } casos[] = {
      {"no multitasker", 0, rep(0xB0, 80), 0x3E},
      {"multitasker 2.26", 0x021A, rep(0xB0, 26) + "  Desqview 2.26 instalado  " + rep(0xB0, 27), 0x3B},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    e.dv.respuesta = c.version;
    dvpresente = c.version != 0;
    TEXTO = 14, FONDO = 1, BORDE = 12, BORDEF = 3, REALZADO = 15, REALZADOF = 4, AVISO = 11, AVISOF = 5;
    e.con.irxy(40, 12);
    preparapantalla();

    std::vector<std::string> esperado;
    esperado.push_back(rep(0xB0, 16) + "\xC9" + rep(0xCD, 45) + "\xBB" + rep(0xB0, 17));
    for (const auto& l : lineas) esperado.push_back(rep(0xB0, 16) + "\xBA" + l + "\xBA" + rep(0xB0, 17));
    esperado.push_back(rep(0xB0, 16) + "\xC8" + rep(0xCD, 45) + "\xBC" + rep(0xB0, 17));
    esperado.push_back(rep(0xB0, 2) + "\xDA" + rep(0xC4, 74) + "\xBF" + rep(0xB0, 2));
    for (int f = 8; f <= 22; ++f) esperado.push_back(rep(0xB0, 2) + "\xB3" + rep(' ', 74) + "\xB3" + rep(0xB0, 2));
    esperado.push_back(rep(0xB0, 2) + "\xC0" + rep(0xC4, 74) + "\xD9" + rep(0xB0, 2));
    esperado.push_back(c.fila24);
    esperado.push_back(rep(0xB0, 80));
    for (int f = 1; f <= 25; ++f) EXPECT_EQ(esperado[static_cast<std::size_t>(f - 1)], e.fila(f)) << "row " << f;

    struct {
      int x, y;
      uint8_t atributo;
    } celdas[] = {
        {1, 1, 0x1E},  {80, 25, 0x1E}, {16, 3, 0x1E},  {64, 3, 0x1E}, {2, 15, 0x1E},  {79, 15, 0x1E},
        {17, 1, 0x3C}, {63, 6, 0x3C},  {18, 2, 0x4F},  {62, 5, 0x4F}, {3, 7, 0x3C},   {78, 23, 0x3C},
        {3, 15, 0x3C}, {4, 8, c.interior}, {77, 22, c.interior}, {26, 24, 0x1E}, {54, 24, 0x1E},
    };
    for (const auto& p : celdas) EXPECT_EQ(p.atributo, e.con.en(p.x, p.y).atributo) << p.x << "," << p.y;
    if (c.version != 0) {
      EXPECT_EQ(0x5B, e.con.en(27, 24).atributo);
      EXPECT_EQ(0x5B, e.con.en(53, 24).atributo);
    }
    // The work window is the text window now, in the ordinary background.
    EXPECT_EQ(4, e.con.izq);
    EXPECT_EQ(8, e.con.arr);
    EXPECT_EQ(77, e.con.der);
    EXPECT_EQ(22, e.con.aba);
    EXPECT_EQ(0x10, e.con.atributoactual() & 0x70);
    EXPECT_EQ(&tablarec[0], recactual);
    // Panel and notice are decoration: a plain presenter drops them.
    EXPECT_EQ("", e.vista.normal);
  }
}

// -Pantalla: the whole run on the screen, the list of unlisted BBS before the totals, and nothing written:
// the folder is byte for byte what it was, an old work file included.
TEST(nivaro, ScreenOnlyRunShowsEverythingAndWritesNothing) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  std::filesystem::copy(NIVARO_FUENTES "/examples", d, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(d + "/MAIL");
  escribefichero(d + "/COSTES.TXT", "informe anterior\r\n");
  auto antes = fotocarpeta(d);
  resultado r = ejecutanivaro(d, {"-Pantalla"});
  EXPECT_EQ(1, r.codigo);
  EXPECT_EQ("", r.error);
  EXPECT_EQ(antes, fotocarpeta(d));
  // The calls, the list a run appends to COSTES, then the totals: the screen ends with them.
  std::size_t llamada = r.salida.find(" 21/10/91 03:18:27 Club Norte ");
  std::size_t total = r.salida.find("Total factura.:");
  std::size_t lista = r.salida.find("        Lista de BBS que aparecen en el .LOG y no estan en el NIVARO.CFG:\n");
  EXPECT_NE(std::string::npos, llamada);
  EXPECT_LT(llamada, lista);
  EXPECT_LT(lista, total);
  EXPECT_NE(std::string::npos, r.salida.find("         Pixel Atico                     Amanecer BBS"));
  EXPECT_NE(std::string::npos, r.salida.find("        Deben añadirse estas BBS al NIVARO.CFG para que puedan calcularse\n"));
}

// A commit an earlier run left half made: a run undoes it under the lock and says so after its
// totals; a run that writes nothing only says that the next will; an undo that fails ends the run.
TEST(nivaro, AnEarlierRunsHalfMadeCommitIsUndoneAndTold) {
  const char* deshecha = "AVISO: deshecha la colocacion a medias de una ejecucion anterior.\r\n";
  const char* pendiente =
      "AVISO: una ejecucion anterior no termino de colocar sus ficheros; la proxima los dejara como estaban.\r\n";
  struct {
    const char* caso;
    const char* opcion;
    int diario;  // what the node folder holds
    int codigo, despues;
    std::string error;
  } casos[] = {
      {"a run", nullptr, 1, -1, 0, deshecha},
      {"a run, nothing left", nullptr, 0, -1, 0, ""},
      {"-Pantalla", "-Pantalla", 1, -1, 1, pendiente},
      {"-Comprueba", "-Comprueba", 1, -1, 1, pendiente},
      {"an undo step fails", nullptr, -1, CODIGOERROR, -1,
       "ERROR: Imposible deshacer la colocacion a medias de una ejecucion anterior: COSTES.TXT\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    e.fs.ficheros["NIVARO.CFG"] = "LOG FD.LOG\nCOSTES COSTES.TXT\n";
    e.fs.ficheros["FD.LOG"] = "";
    e.fs.diario = c.diario;
    e.fs.falloviejo = "COSTES.TXT";
    char* args[] = {const_cast<char*>("nivaro"), const_cast<char*>(c.opcion), nullptr};
    int codigo = 0;
    int salida = e.codigosalida([&] { codigo = nivaro(c.opcion ? 2 : 1, args); });
    EXPECT_EQ(c.codigo, salida);
    EXPECT_EQ(c.despues, e.fs.diario);
    EXPECT_EQ(c.error, e.vista.error);
    if (c.codigo == CODIGOERROR) {
      EXPECT_EQ(0, e.fs.confirmaciones);  // nothing more is done
    }
    if (c.diario == 1 && !c.opcion) {  // on the screen, below the totals
      int total = 0, aviso = 0;
      for (int f = 1; f <= 25; ++f) {
        if (e.fila(f).find("Total factura.:") != std::string::npos) total = f;
        if (e.fila(f).find("AVISO: deshecha") != std::string::npos) aviso = f;
      }
      EXPECT_GT(total, 0);
      EXPECT_GT(aviso, total);
    }
  }
}

// A second run in the node folder says once that it waits; given up, it ends with the error before it
// has written anything.
TEST(nivaro, AnotherRunThatKeepsTheFolderEndsTheWait) {
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = "LOG FD.LOG\nCOSTES COSTES.TXT\n";
  e.fs.ficheros["FD.LOG"] = "";
  e.fs.ocupada = true;
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { nivaro(1, argumentos); }));
  EXPECT_EQ(1, e.fs.esperas);
  EXPECT_EQ("Esperando a que termine otra copia de NIVARO...\r\nERROR: Otra copia de NIVARO sigue en marcha\r\n",
            e.vista.error);
  EXPECT_EQ(0, e.fs.confirmaciones);
  EXPECT_EQ(2u, e.fs.ficheros.size());
}
