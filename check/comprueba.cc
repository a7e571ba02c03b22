/*
 * Runs the whole check and writes what it finds. compruebaconfig drops the notes of an earlier
 * check, has leeconfig read the file with the observer attached, then runs the passes that need
 * the whole file, which add to avisos. The rate sheet comes before the warnings, and those are
 * sorted by line so that each line is echoed once beneath its own. avisos and claveactual are
 * shared with the rest of the check, while lineascfg stays here and feeds only that echo.
 */
#include "check/comprueba.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check/avisos.h"
#include "config/config.h"
#include "cost/cost.h"
#include "platform/flujo.h"
#include "platform/lineas.h"
#include "platform/platform.h"

std::vector<aviso> avisos;
std::string claveactual;
static std::vector<std::string> lineascfg;  // every line as written, the first at 0

void avisa(std::string texto) { avisos.push_back({lineacfg, std::move(texto)}); }

void escribelinea(const std::string& texto) { pantalla->escribe((texto + "\r\n").c_str()); }

void escribeajustado(std::string texto, std::size_t sangria) {
  while (texto.size() > ANCHO) {
    std::size_t corte = texto.rfind(' ', ANCHO);
    // A blank at ANCHO itself still leaves a full line. A cut inside the indent would leave the
    // same indent to be cut again without end, so a word too long for the line is split at ANCHO
    // instead.
    if (corte == std::string::npos || corte <= sangria) corte = ANCHO;
    std::string linea = texto.substr(0, corte);
    while (!linea.empty() && linea.back() == ' ') linea.pop_back();
    escribelinea(linea);
    std::size_t resto = corte;
    while (resto < texto.size() && texto[resto] == ' ') ++resto;
    texto = std::string(sangria, ' ') + texto.substr(resto);
  }
  escribelinea(texto);
}

std::string palabraentera(const char* linea, int n) {
  char texto[TAMLINEAS + 1];
  palabra(linea, texto, TAMLINEAS, n);
  return texto;
}

std::string enumera(const std::vector<std::string>& partes) {
  std::string texto;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i > 0) texto += i + 1 == partes.size() ? " y " : ", ";
    texto += partes[i];
  }
  return texto;
}

std::string hora(int minuto) { return formateado("%02d:%02d", minuto / 60, minuto % 60); }

static void notalinea(const char* linea) {
  // lineacfg must be at least 1 here, or back() would be called on an empty vector. Growing to the
  // line's number keeps line n at index n - 1 even if a number were skipped.
  lineascfg.resize(static_cast<std::size_t>(lineacfg));
  lineascfg.back() = linea;
  claveactual.clear();
}

static void notasincp437() { avisa("caracter sin equivalente en CP437: se lee '?'"); }
static void notaleidacp437() { avisa("leida como CP437 en un fichero UTF-8"); }

static const observadorcfg observador = {
    .linea = notalinea,
    .sincp437 = notasincp437,
    .leidacp437 = notaleidacp437,
    .clave = notaclave,
    .cabecera = notacabecera,
    .valor = notavalor,
    .palabra = notapalabra,
    .banda = notabanda,
    .tipo = notatipo,
    .bbs = notabbs,
    .diafestivo = notadiafestivo,
    .festivo = notafestivo,
};

// The line as written, on one line of the check: tabs as blanks, a long line cut.
static std::string lineamostrada(int numero) {
  std::string texto = numero >= 1 && static_cast<std::size_t>(numero) <= lineascfg.size() ? lineascfg[static_cast<std::size_t>(numero - 1)] : "";
  for (char& c : texto)
    if (c == '\t') c = ' ';
  const std::size_t cabe = ANCHO - 4;
  if (texto.size() > cabe) texto = texto.substr(0, cabe - 3) + "...";
  return "    " + texto;
}

static void muestraavisos() {
  std::stable_sort(avisos.begin(), avisos.end(), [](const aviso& a, const aviso& b) {
    return (a.linea == 0 ? INT32_MAX : a.linea) < (b.linea == 0 ? INT32_MAX : b.linea);
  });
  escribelinea("");
  escribelinea("Avisos de NIVARO.CFG");
  escribelinea("====================");
  // The warnings of one line, then the line once.
  for (std::size_t i = 0; i < avisos.size(); ++i) {
    const aviso& a = avisos[i];
    if (a.linea == 0) {
      escribeajustado(a.texto, 4);
      continue;
    }
    escribeajustado(formateado("linea %d: %s", a.linea, a.texto.c_str()), 4);
    if (i + 1 == avisos.size() || avisos[i + 1].linea != a.linea) escribelinea(lineamostrada(a.linea));
  }
}

static void olvida(const char* log) {
  avisos.clear();
  lineascfg.clear();
  claveactual.clear();
  olvidaclaves(log);
  olvidabandas();
  olvidadirectorio();
}

int compruebaconfig() {
  // This must come before leeconfig: until then LOG can hold only what -Log gave, which is the
  // value olvida passes on as the option.
  olvida(LOG);
  observadorconfig = &observador;
  leeconfig();
  observadorconfig = nullptr;
  iniciacost();
  avisarepetidos();
  avisaivarepetido();
  avisantar();
  analizabandas();
  analizadirectorio();
  // A run without a log to read stops at once: said of the whole file, in the run's own words.
  if (LOG[0] == '\0') avisos.push_back({0, "NIVARO.CFG no dice que log leer (LOG)."});
  hojatarifas();
  if (!avisos.empty()) muestraavisos();
  int n = static_cast<int>(avisos.size());
  escribelinea("");
  escribelinea(n == 0 ? "NIVARO.CFG: sin avisos." : formateado("NIVARO.CFG: %d aviso%s.", n, n == 1 ? "" : "s"));
  return n;
}

void reiniciacomprueba() { olvida(""); }
