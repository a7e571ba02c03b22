#include "report/listabbs.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/informe.h"
#include "screen/salida.h"

flujo* fdatos;

// What the first line says after "Fichero de datos de NIVARO."; the whole line stays within 98 bytes.
static const char creditodatos[] = " Nombres de BBS que faltan en la configuracion.";
static_assert(27 + sizeof creditodatos - 1 + 2 <= 98, "the first line of the work file holds 98 bytes");

// The directory holds 500 names; the rest of a longer list waits here, in the same order, so that
// every name is listed.
static std::vector<std::string> restobbs;
// Every name kept since the directory was emptied: a work file of many calls is read in one pass.
static std::unordered_set<std::string> vistos;

static const std::string raya = "        -----------------------------------------------------------------\n";

// The names of the work file, each once, in the order they came: an earlier run's first. A run that
// is only shown keeps here the names it meets, and writes nothing.
static std::vector<std::string> enpantalla;
static std::unordered_set<std::string> anotados;

// The lines of the work file an earlier run left (without their line feeds), after its first line.
static std::vector<std::string> datosanteriores() {
  std::vector<std::string> nombres;
  flujo* datos = abreflujo("NIVARO.DAT", "rb");
  if (!datos) return nombres;
  char trozo[99];
  bool primera = true, entera = true;  // entera: the last piece read ended its line
  while (leeflujo(trozo, sizeof trozo, datos)) {
    std::size_t n = std::strlen(trozo);
    bool fin = n > 0 && trozo[n - 1] == '\n';
    if (fin) --n;
    if (!primera) {
      if (entera) nombres.emplace_back();
      nombres.back().append(trozo, n);
    }
    if (fin) primera = false;
    entera = fin;
  }
  cierraflujo(datos);
  return nombres;
}

void anotabbs(const char* nombre) {
  if (solopantalla) {
    if (anotados.insert(nombre).second) enpantalla.emplace_back(nombre);
    return;
  }
  if (!fdatos) {
    // The names kept by an earlier run that had no COSTES stay, ahead of this run's.
    std::vector<std::string> antes = datosanteriores();
    fdatos = abreflujo("NIVARO.DAT", "wb");
    if (!fdatos) {
      muestraerror("ERROR: Imposible crear fichero de datos.\r\n");
      muestraerror("       Comprobar que el numero de FILES es suficientemente alto en el CONFIG.SYS\r\n");
      sistema->termina(CODIGOERROR);
    }
    imprimeflujo(fdatos, "Fichero de datos de NIVARO.%s%c\n", creditodatos, 0x1A);
    for (const std::string& n : antes)
      if (anotados.insert(n).second) imprimeflujo(fdatos, "%s\n", n.c_str());
  }
  if (anotados.insert(nombre).second) imprimeflujo(fdatos, "%s\n", nombre);
}

void agregabbs(char* linea) {
  if (char* p = std::strchr(linea, '\n')) *p = '\0';
  if (char* p = std::strchr(linea, '#')) *p = '\0';
  quitader(linea);
  quitaizq(linea);
  char nombre[sizeof bbsrec::nombre];
  copiatexto(nombre, linea);  // as the entry will hold it, so that a long name is kept once
  if (!vistos.insert(nombre).second) return;
  if (static_cast<std::size_t>(nbbs) < directorio.size()) {
    bbsrec* b = new (std::nothrow) bbsrec{};
    if (!b) {
      muestraerror("ERROR en NIVARO.CFG: Memoria insuficiente leyendo BBS\r\n%s\r\n", linea);
      sistema->termina(CODIGOERROR);
    }
    copiatexto(b->nombre, nombre);
    directorio[static_cast<std::size_t>(nbbs)] = b;
    ++nbbs;
  } else {
    restobbs.emplace_back(nombre);
  }
}

// Empties the directory and the names gathered beyond it.
static void vaciadirectorio() {
  for (int i = 0; i < nbbs; ++i) {
    delete directorio[static_cast<std::size_t>(i)];
    directorio[static_cast<std::size_t>(i)] = nullptr;
  }
  nbbs = 0;
  restobbs.clear();
  vistos.clear();
}

// The names of the work file in the emptied directory; false when there is no work file.
static bool releedatos() {
  flujo* datos = abreflujo("NIVARO.DAT", "rb");
  if (!datos) return false;
  char linea[99];  // each read takes at most 98 characters
  leeflujo(linea, sizeof linea, datos);  // the first line only says what the file is
  vaciadirectorio();
  while (leeflujo(linea, sizeof linea, datos)) agregabbs(linea);
  cierraflujo(datos);
  return true;
}

// The list as it closes COSTES: its frame, the names two to a line, in the order of their first
// call, and the advice.
static std::string textolista() {
  std::string t = std::string("\n\n") + raya + "        Lista de BBS que aparecen en el .LOG y no estan en el NIVARO.CFG:\n" +
                  raya + "\n";
  std::size_t total = static_cast<std::size_t>(nbbs) + restobbs.size();
  for (std::size_t i = 0; i < total; ++i) {
    const char* nombre =
        i < static_cast<std::size_t>(nbbs) ? directorio[i]->nombre : restobbs[i - static_cast<std::size_t>(nbbs)].c_str();
    char hueco[64];  // " %-30s ": a name longer than 30 characters is written whole
    std::snprintf(hueco, sizeof hueco, " %-30s ", nombre);
    if (i % 2 == 0) t += "        ";
    t += hueco;
    if (i % 2 == 1) t += "\n";
  }
  if (total % 2 == 1) t += "\n";
  t += raya;
  t += "        Deben a\xA4" "adirse estas BBS al NIVARO.CFG para que puedan calcularse\n"
       "        correctamente los importes de las llamadas hechas a ellas.\n";
  return t + raya + "\n";
}

void listabbs() {
  if (COSTES[0] == '\0') return;  // the work file stays for a run that has a COSTES file
  if (solopantalla) {
    // Shown where the screen ends instead: what a run would list, the work file's names and then
    // those of this run.
    if (!releedatos()) {
      if (enpantalla.empty()) return;
      vaciadirectorio();
    }
    for (std::string& n : enpantalla) agregabbs(n.data());
    std::string t = textolista(), lineas;
    for (char c : t) lineas += c == '\n' ? std::string("\r\n") : std::string(1, c);
    pantalla->escribe(lineas.c_str());
    return;
  }
  if (!releedatos()) return;
  flujo* f = abreflujo(COSTES, "a");
  if (!f) return;
  escribeflujo(f, textolista().c_str());
  // A list that did not reach the disk ends the program before the work file goes: its names wait
  // for the next run.
  cierrainforme(f, COSTES);
  sistema->borra("NIVARO.DAT");
}

void reinicialistabbs() {
  fdatos = nullptr;
  restobbs.clear();
  vistos.clear();
  enpantalla.clear();
  anotados.clear();
}
