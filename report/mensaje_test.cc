#include "report/mensaje.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "platform/flujo.h"
#include "screen/salida.h"
#include "testing/entorno.h"

// A text field of the header: the text, then zeros to the end of the field.
static std::string campo(const std::string& texto, std::size_t tam) { return texto + std::string(tam - texto.size(), '\0'); }

static std::string palabra16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Creates one message and closes it as a report would; returns what reached the disk.
static std::string unmensaje(entornoprueba& e, int tipo) {
  creamensaje(tipo);
  EXPECT_EQ(0, cierraflujo(fmensaje));
  return e.fs.ficheros[rutamensaje];
}

TEST(creamensaje, WritesTheHeaderFieldByFieldAndThePointLines) {
  entornoprueba e;
  copiatexto(NETMAIL, "C:\\MAIL\\");
  copiatexto(DIRECCI, "2:341/20.5");
  copiatexto(SYSOP, "Juan Operador");
  std::string esperado = campo("NIVARO v1.2B3  Control de llamadas", 36)  // from-name
                         + campo("Juan Operador", 36)                     // to-name
                         + campo("Informe de llamadas realizadas.", 72)   // subject
                         + campo("03 Mar 94  09:41:00", 20)               // date and time
                         + palabra16(0)                                   // times read
                         + palabra16(20) + palabra16(20)                  // destination and origin node
                         + palabra16(0)                                   // cost
                         + palabra16(341) + palabra16(341)                // origin and destination net
                         + palabra16(2) + palabra16(2)                    // destination and origin zone
                         + palabra16(5) + palabra16(5)                    // destination and origin point
                         + palabra16(0)                                   // reply to
                         + palabra16(0x0101)                              // attribute: Private, Local
                         + palabra16(0)                                   // next reply
                         + "\x01" "CHRS: CP437 2\r\n"
                         + "\x01INTL 2:341/20 2:341/20\r\n"
                         + "\x01TOPT 5\r\n\x01" "FMPT 5\r\n";
  ASSERT_EQ(190u + 16u + 25u + 18u, esperado.size());
  EXPECT_EQ(esperado, unmensaje(e, 1));
  EXPECT_STREQ("C:\\MAIL\\1.msg", rutamensaje);
}

// Echomail is Local and opens with its area line, netmail is Private and Local and says its
// addresses; both say their character set first.
TEST(creamensaje, SubjectAreaLineAndPointLinesFollowTheSettings) {
  const std::string chrs = "\x01" "CHRS: CP437 2\r\n";
  struct {
    const char* direccion;
    const char* area;
    int tipo;
    const char* asunto;
    std::string texto;  // what follows the header
    unsigned nodo, red, zona, punto, atributo;
  } casos[] = {
      {"2:341/20.5", "CUENTAS", 1, "Informe de llamadas realizadas.",
       "AREA: CUENTAS\r\n" + chrs + "\x01TOPT 5\r\n\x01" "FMPT 5\r\n", 20, 341, 2, 5, 0x0100},
      {"2:341/20", "", 2, "Informe de costes por BBS.", chrs + "\x01INTL 2:341/20 2:341/20\r\n", 20, 341, 2, 0, 0x0101},
      {"2:341/20.", "", 3, "Informe de costes por meses.", chrs + "\x01INTL 2:341/20 2:341/20\r\n", 20, 341, 2, 0,
       0x0101},
      // Words holding the byte 0x0A stay as they are: the header is not a text line.
      {"10:10/10", "X", 9, "Informe de llamadas realizadas.", "AREA: X\r\n" + chrs, 10, 10, 10, 0, 0x0100},
      {"1:2826/266", "", 0, "Informe de llamadas realizadas.", chrs + "\x01INTL 1:2826/266 1:2826/266\r\n", 266, 2826,
       1, 0, 0x0101},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.direccion);
    entornoprueba e;
    copiatexto(NETMAIL, "NET\\");
    copiatexto(DIRECCI, c.direccion);
    copiatexto(AREA, c.area);
    std::string m = unmensaje(e, c.tipo);
    ASSERT_GE(m.size(), 190u);
    EXPECT_EQ(campo(c.asunto, 72), m.substr(72, 72));
    EXPECT_EQ(palabra16(c.nodo) + palabra16(c.nodo), m.substr(166, 4));
    EXPECT_EQ(palabra16(c.red) + palabra16(c.red), m.substr(172, 4));
    EXPECT_EQ(palabra16(c.zona) + palabra16(c.zona) + palabra16(c.punto) + palabra16(c.punto), m.substr(176, 8));
    EXPECT_EQ(palabra16(c.atributo), m.substr(186, 2));
    EXPECT_EQ(c.texto, m.substr(190));
  }
}

TEST(creamensaje, LongSysopIsCutToTheField) {
  entornoprueba e;
  copiatexto(NETMAIL, "NET\\");
  copiatexto(DIRECCI, "2:341/20");
  copiatexto(SYSOP, std::string(50, 'S').c_str());
  EXPECT_EQ(std::string(35, 'S') + '\0', unmensaje(e, 1).substr(36, 36));
}

TEST(creamensaje, LongestNetmailFolderWorks) {
  entornoprueba e;
  std::string carpeta = std::string(70, 'N') + "\\";
  ASSERT_EQ(sizeof NETMAIL - 1, carpeta.size());
  copiatexto(NETMAIL, carpeta.c_str());
  copiatexto(DIRECCI, "2:341/20");
  e.fs.ficheros[carpeta + "41.msg"] = "";
  creamensaje(1);
  cierraflujo(fmensaje);
  EXPECT_EQ(carpeta + "42.msg", rutamensaje);
  EXPECT_EQ(190u + 16u + 25u, e.fs.ficheros[carpeta + "42.msg"].size());
}

TEST(creamensaje, BadAddressStopsBeforeAnyFile) {
  const char* casos[] = {"341/20", "2:341", ""};
  for (const char* direccion : casos) {
    SCOPED_TRACE(direccion);
    entornoprueba e;
    copiatexto(NETMAIL, "NET\\");
    copiatexto(DIRECCI, direccion);
    EXPECT_EQ(CODIGOERROR, e.codigosalida([] { creamensaje(1); }));
    EXPECT_EQ(std::string(" Error en Address: ") + direccion + "\r\n Formato: zona:net\\nodo[.punto]\r\n\n", e.vista.error);
    EXPECT_TRUE(e.fs.ficheros.empty());
    EXPECT_TRUE(e.fs.abiertos.empty());
  }
}

TEST(creamensaje, UncreatableFileEndsTheProgram) {
  entornoprueba e;
  copiatexto(NETMAIL, "NET\\");
  copiatexto(DIRECCI, "2:341/20");
  e.fs.noabre.insert("NET\\1.msg");
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { creamensaje(2); }));
  EXPECT_EQ("ERROR: Imposible crear mensaje: NET\\1.msg\r\n", e.vista.error);
}

TEST(nombremensaje, NextNumberIsOneAboveTheHighest) {
  struct {
    std::vector<std::string> presentes;
    const char* esperado;
  } casos[] = {
      {{}, "NET\\1.msg"},
      {{"NET\\2.msg", "NET\\10.msg", "NET\\readme.msg"}, "NET\\11.msg"},
      {{"NET\\7.msg", "NET\\3.msg"}, "NET\\8.msg"},  // gaps are not reused
      {{"NET\\5.MSG", "NET\\9.txt", "OTRA\\20.msg", "NET\\SUB\\30.msg"}, "NET\\6.msg"},
      // Counted in 64 bits: no wrap to a number that already exists.
      {{"NET\\32767.msg"}, "NET\\32768.msg"},
      {{"NET\\70000.msg", "NET\\1.msg"}, "NET\\70001.msg"},
      {{"NET\\2147483647.msg", "NET\\5.msg"}, "NET\\2147483648.msg"},
      {{"NET\\99999999999999999999.msg"}, "NET\\9223372036854775807.msg"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    entornoprueba e;
    copiatexto(NETMAIL, "NET\\");
    for (const auto& n : c.presentes) e.fs.ficheros[n] = "";
    char ruta[96];
    nombremensaje(ruta, sizeof ruta);
    EXPECT_STREQ(c.esperado, ruta);
  }
}

// A run's own messages reach the folder only when it completes; the next one comes after them all the
// same.
TEST(nombremensaje, CountsTheRunsOwnEarlierMessages) {
  entornoprueba e;
  copiatexto(NETMAIL, "NET\\");
  copiatexto(DIRECCI, "2:341/20");
  e.fs.ficheros["NET\\4.msg"] = "";
  for (const char* esperado : {"NET\\5.msg", "NET\\6.msg"}) {
    creamensaje(1);
    cierraflujo(fmensaje);
    fmensaje = nullptr;
    EXPECT_STREQ(esperado, rutamensaje);
    e.fs.ficheros.erase(rutamensaje);  // not in the folder until the run completes
  }
}

// No message number past the largest a tosser reads: the run ends there, before any file.
TEST(creamensaje, NoNumberPastTheLargest) {
  entornoprueba e;
  copiatexto(NETMAIL, "NET\\");
  copiatexto(DIRECCI, "2:341/20");
  e.fs.ficheros["NET\\2147483647.msg"] = "";
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { creamensaje(1); }));
  EXPECT_EQ("ERROR: Imposible crear mensaje: NET\\2147483648.msg\r\n", e.vista.error);
  EXPECT_EQ(1u, e.fs.ficheros.size());
}

TEST(partedireccion, SplitsTheNodeAddress) {
  struct {
    const char* texto;
    int16_t zona, red, nodo, punto;
  } casos[] = {
      {"2:341/20.5", 2, 341, 20, 5}, {"2:341/20", 2, 341, 20, 0}, {"2:341/20.", 2, 341, 20, 0},
      {"2:341/xy", 2, 341, 0, 0},    {" 4: 80/ 7", 4, 80, 7, 0},  {"1:70000/1", 1, 4464, 1, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    entornoprueba e;
    int16_t z, r, n, p;
    partedireccion(c.texto, &z, &r, &n, &p);
    EXPECT_EQ(c.zona, z);
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.nodo, n);
    EXPECT_EQ(c.punto, p);
  }
}

TEST(fechamensaje, NineteenCharactersEndingInZeroSeconds) {
  struct {
    fechahora hora;
    const char* texto;
  } casos[] = {
      {{1994, 3, 3, 9, 41, 37}, "03 Mar 94  09:41:00"},
      {{2005, 12, 31, 23, 59, 59}, "31 Dec 05  23:59:00"},
      {{2000, 1, 1, 0, 0, 0}, "01 Jan 00  00:00:00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    entornoprueba e;
    e.fs.hora = c.hora;
    char fecha[20];
    fechamensaje(fecha);
    EXPECT_STREQ(c.texto, fecha);
  }
}
