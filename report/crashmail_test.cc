// The stored messages as a real FidoNet program reads them. The program writes its call report into
// a real folder; crashmail, set up as a neighbour of the node, exports a copy of each message into a
// type 2 packet; a second crashmail, set up as the node itself, tosses that packet into its areas.
// What the second one files is what the peer understood of our bytes.
//
// The peer exports from a *.msg area only messages with the Local bit and no Sent bit, and keeps
// 1.msg as its high-water mark; so it gets copies, renamed 2.msg. Ours are Local already, netmail
// Private too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "log/log.h"
#include "platform/linux.h"
#include "report/informe.h"
#include "report/mensaje.h"
#include "testing/entorno.h"
#include "testing/programa.h"

static bool orden(const std::string& comando) { return std::system(comando.c_str()) == 0; }

// Puts the real file layer in place of the fake for one test.
struct dosreal {
  doslinux real;
  dos* antes = sistema;
  dosreal() { sistema = &real; }
  ~dosreal() { sistema = antes; }
};

static unsigned palabra16(const std::string& m, std::size_t en) {
  return static_cast<unsigned char>(m[en]) | static_cast<unsigned>(static_cast<unsigned char>(m[en + 1])) << 8;
}

static std::string textocampo(const std::string& m, std::size_t en, std::size_t tam) {
  std::string s = m.substr(en, tam);
  return s.substr(0, s.find('\0'));
}

// The only file of a folder that matches the pattern, or "" when there is not exactly one.
static std::string unico(const std::string& carpeta, const char* patron) {
  doslinux d;
  std::vector<std::string> n = d.busca((carpeta + "/" + patron).c_str());
  return n.size() == 1 ? carpeta + "/" + n[0] : "";
}

// A crashmail of its own in `carpeta`, with address `aka`, a netmail area, BAD and CUENTAS.
static void preparacrashmail(const std::string& carpeta, const std::string& aka, const std::string& vecino,
                             const std::string& ruta) {
  for (const char* sub : {"", "/netmail", "/bad", "/cuentas", "/inb", "/out", "/tmp", "/pkt"})
    ::mkdir((carpeta + sub).c_str(), 0755);
  std::string c = carpeta;
  escribefichero(c + "/prefs",
                 "SYSOP \"Nodo\"\n"
                 "LOGFILE \"" + c + "/log\"\nLOGLEVEL 6\n"
                 "DUPEFILE \"" + c + "/dupes\" 200\nDUPEMODE IGNORE\n"
                 "DEFAULTZONE 2\n"
                 "INBOUND \"" + c + "/inb\"\nOUTBOUND \"" + c + "/out\"\n"
                 "TEMPDIR \"" + c + "/tmp\"\nCREATEPKTDIR \"" + c + "/tmp\"\nPACKETDIR \"" + c + "/pkt\"\n"
                 "STATSFILE \"" + c + "/stats\"\n"
                 "AKA " + aka + "\nDOMAIN \"FidoNet\"\n"
                 "NODE " + vecino + " \"\" \"\"\n" + ruta +
                 "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + c + "/netmail\"\n"
                 "AREA \"BAD\" " + aka + " MSG \"" + c + "/bad\"\n"
                 "AREA \"CUENTAS\" " + aka + " MSG \"" + c + "/cuentas\"\nEXPORT " + vecino + "\n");
}

TEST(creamensaje, CrashmailReadsTheStoredMessages) {
  if (!orden("command -v crashmail >/dev/null 2>&1")) {
    // As root, make test installs it wherever the archive has it; any other user is only told.
    if (orden("[ \"$(id -u)\" = 0 ] && apt-cache show crashmail >/dev/null 2>&1"))
      FAIL() << "crashmail can be installed here but is not: make test installs it (scripts/deps.sh)";
    GTEST_SKIP() << "crashmail is not installed (as root, make test installs it where the archive has it)";
  }
  struct {
    const char* caso;
    const char *direccion, *aka, *jefe;  // our address; the node's address and its boss for crashmail
    const char* area;
    const char* carpeta;  // where the node's crashmail files it
    unsigned punto;
  } casos[] = {
      {"netmail to a point", "2:341/20.5", "2:341/20.5", "2:341/20.0", "", "netmail", 5},
      {"netmail to a node whose number is a line feed", "2:341/10", "2:341/10.0", "2:341/10.0", "", "netmail", 0},
      {"echomail", "2:341/20.5", "2:341/20.5", "2:341/20.0", "CUENTAS", "cuentas", 5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    entornoprueba e;
    dosreal real;
    carpetaprueba temporal;
    const std::string& d = temporal.ruta;
    ASSERT_FALSE(d.empty());
    enlacarpeta aqui(d);
    ::mkdir((d + "/net").c_str(), 0755);
    copiatexto(NETMAIL, (d + "/net/").c_str());
    copiatexto(DIRECCI, c.direccion);
    copiatexto(SYSOP, "Juan Operador");
    copiatexto(AREA, c.area);
    copiatexto(fechaini, "01/03/94");
    IMPUESTO = 16;
    float coste = 12.5f;
    lineainforme("03/03/94", "09:41:37", "ALFA BBS", "  5:10", 1000, 2000, &coste, centimosimpresos(coste));
    lineainforme("04/03/94", "22:05:00", "GAMMA", "  0:45", 300, 40, nullptr, 0);
    costetotal = 1250;
    totalesinforme({});
    fallofinal fallo;
    ASSERT_EQ(0, real.real.confirma(&fallo));  // the message reaches its name as a run completes
    std::string nuestro = leefichero(d + "/net/1.msg");
    ASSERT_GT(nuestro.size(), 190u);
    bool eco = c.area[0] != '\0';
    ASSERT_EQ(eco ? 0x0100u : 0x0101u, palabra16(nuestro, 186));

    // The neighbour exports a Local copy towards the node.
    std::string vecino = d + "/vecino";
    preparacrashmail(vecino, "2:341/21.0", c.jefe, std::string("ROUTE \"*:*/*.*\" \"") + c.jefe + "\" 2:341/21.0\n");
    escribefichero(vecino + "/netmail/2.msg", nuestro);
    ASSERT_TRUE(orden("crashmail SETTINGS " + vecino + "/prefs SCAN >" + vecino + "/salida 2>&1"));
    std::string paquete = unico(vecino + "/out", "*.out");
    ASSERT_NE("", paquete) << leefichero(vecino + "/log");

    // The node tosses the packet into its own areas.
    std::string nodo = d + "/nodo";
    preparacrashmail(nodo, c.aka, "2:341/21.0", "");
    escribefichero(nodo + "/inb/00000001.pkt", leefichero(paquete));
    ASSERT_TRUE(orden("crashmail SETTINGS " + nodo + "/prefs TOSS NOSECURITY >" + nodo + "/salida 2>&1"));
    std::string fichero = unico(nodo + "/" + c.carpeta, "*.msg");
    ASSERT_NE("", fichero) << leefichero(nodo + "/log");
    EXPECT_EQ("", unico(nodo + "/bad", "*.msg"));
    std::string suyo = leefichero(fichero);
    ASSERT_GT(suyo.size(), 190u);

    EXPECT_EQ("NIVARO v1.2B3  Control de llamadas", textocampo(suyo, 0, 36));
    EXPECT_EQ("Juan Operador", textocampo(suyo, 36, 36));
    EXPECT_EQ("Informe de llamadas realizadas.", textocampo(suyo, 72, 72));
    EXPECT_EQ(textocampo(nuestro, 144, 20), textocampo(suyo, 144, 20));
    EXPECT_EQ(eco ? 0u : 1u, palabra16(suyo, 186) & 1u);  // Private
    std::string texto = suyo.substr(190);
    texto = texto.substr(0, texto.find('\0'));
    std::string esperado = nuestro.substr(190);
    if (c.area[0] != '\0') {
      // Taken as echomail of the area: the tag line, up to its CR, is the area and not the text.
      std::string etiqueta = std::string("AREA: ") + c.area + "\r";
      ASSERT_EQ(etiqueta, esperado.substr(0, etiqueta.size()));
      esperado = esperado.substr(etiqueta.size());
    } else {
      // A netmail filed in the node's own netmail area: it read the same addresses, with the point.
      EXPECT_EQ(palabra16(nuestro, 166), palabra16(suyo, 166));  // destination node
      EXPECT_EQ(palabra16(nuestro, 168), palabra16(suyo, 168));  // origin node
      EXPECT_EQ(palabra16(nuestro, 172), palabra16(suyo, 172));  // origin net
      EXPECT_EQ(palabra16(nuestro, 174), palabra16(suyo, 174));  // destination net
      EXPECT_EQ(c.punto, palabra16(suyo, 180));                   // destination point
      EXPECT_EQ(c.punto, palabra16(suyo, 182));                   // origin point
    }
    // The text byte for byte; after it only the peer's own control lines.
    ASSERT_EQ(esperado, texto.substr(0, esperado.size()));
    std::string resto = texto.substr(esperado.size());
    for (std::size_t i = 0; i < resto.size();) {
      std::size_t fin = resto.find('\r', i);
      if (fin == std::string::npos) fin = resto.size();
      if (fin > i) {
        EXPECT_EQ('\x01', resto[i]) << resto.substr(i, fin - i);
      }
      i = fin + 1;
    }
  }
}
