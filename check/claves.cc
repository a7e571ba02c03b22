// What the keywords of NIVARO.CFG and the numbers of its lines leave: values read otherwise than
// written, settings given twice, colours that MONOCROMO locks, sections opened or closed where
// another section reads the lines, and what NTAR does to the tariff list.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "check/avisos.h"
#include "config/config.h"
#include "config/tarifas.h"
#include "platform/flujo.h"

static int lineamonocromo;     // the first MONOCROMO line, 0 before it
static std::string logopcion;  // the -Log option, which wins over every LOG line

// Each line of a setting that took effect: its keyword as written and its value.
struct vez {
  int linea;
  std::string clave, valor;
};
static std::map<std::string, std::vector<vez>> veces;  // by the setting's name
struct ntarvez {
  int linea;
  std::string valor;
  bool antesdefranjas;  // no band was stored yet
};
static std::vector<ntarvez> ntares;

// What the reader of a section is called in a warning.
static const char* lectorde(seccioncfg s) {
  switch (s) {
    case seccioncfg::franjas: return "franjas";
    case seccioncfg::tiposllamada: return "tipos de llamada";
    case seccioncfg::listabbs: return "BBS";
    case seccioncfg::diasfestivos: return "festivos";
    case seccioncfg::ninguna: break;
  }
  return "";
}

void notaclave(const char* clave, const char* valor) {
  claveactual = clave;
  const clavecfg* c = buscaclave(clave);
  if (!c) return;  // the reader refuses it next
  if (claveactual == "MONOCROMO" && lineamonocromo == 0) lineamonocromo = lineacfg;
  if (c->color && MONOCROMO) {
    avisa(formateado("%s despues de MONOCROMO (linea %d): no tiene efecto", clave, lineamonocromo));
    return;
  }
  if (claveactual == "NTAR") ntares.push_back({lineacfg, valor, nbandas == 0});
  // A section opened under one that takes its lines first.
  seccioncfg abierta = seccionabierta();
  if (c->seccion != seccioncfg::ninguna && !c->cierra && abierta < c->seccion) {
    const char* donde = abierta == seccioncfg::franjas ? "con TARIFAS abierta"
                        : abierta == seccioncfg::tiposllamada ? "con TIPOS abierta"
                                                       : "despues de la primera cabecera de tipo";
    avisa(formateado("%s %s: sus lineas se leen como %s", clave, donde, lectorde(abierta)));
  }
  // A dated IMPUESTO sets no rate from the start: its own day's twin is what repeats it.
  bool fechado = claveactual == "IMPUESTO" && impuestoconfecha(valor);
  if (c->vale != valeclave::ninguna && !fechado)
    veces[c->ajuste ? c->ajuste : c->clave].push_back({lineacfg, clave, valor});
}

void notacabecera() {
  seccioncfg abierta = seccionabierta();
  if (abierta == seccioncfg::franjas || abierta == seccioncfg::tiposllamada)
    avisa(formateado("cabecera de tipo con %s abierta: sus BBS se leen como %s",
                     abierta == seccioncfg::franjas ? "TARIFAS" : "TIPOS", lectorde(abierta)));
}

// A section's own keywords count in any case; the others only as keywords are written, in upper
// case, since a BBS or a call type may well be named Sistema.
bool avisasinmas(const char* linea, const char* seccion, const char* lee) {
  std::string escrita = palabraentera(linea, 1);
  std::string clave = escrita;
  for (char& c : clave) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  const clavecfg* c = buscaclave(clave.c_str());
  if (!c || (c->seccion == seccioncfg::ninguna && clave != escrita)) return false;
  bool cierra = c->cierra && c->seccion == seccionabierta();
  avisa(formateado("%s sin '+' %s: se lee como %s%s", escrita.c_str(), seccion, lee,
                   cierra ? " y la seccion sigue abierta" : ""));
  return true;
}

// A number whose reading took the first `leidos` characters of what was written: what it leaves, and
// for an integer what 16 bits make of it.
static void avisanumero(const char* escrito, std::size_t leidos, bool entero) {
  std::string texto = escrito;
  leidos = std::min(leidos, texto.size());
  std::string leido = texto.substr(0, leidos), resto = texto.substr(leidos);
  while (!leido.empty() && esblanco(leido.front())) leido.erase(0, 1);
  while (!resto.empty() && esblanco(resto.back())) resto.pop_back();
  if (entero && claveactual == "IMPUESTO" && resto == "%") resto.clear();  // 12% means 12
  if (leido.empty())
    avisa(formateado("\"%s\" no es un numero: se lee 0", texto.c_str()));
  else if (!resto.empty())
    avisa(formateado("\"%s\" se lee %s: se pierde \"%s\"", texto.c_str(), leido.c_str(), resto.c_str()));
  if (entero && !leido.empty() && leelargo(leido.c_str()) != leeentero(leido.c_str()))
    avisa(formateado("%s no cabe en 16 bits: se lee %d", leido.c_str(), leeentero(leido.c_str())));
}

void notavalor(const char* valor, bool entero) {
  avisanumero(valor, static_cast<std::size_t>(finnumero(valor, entero) - valor), entero);
}

// A word that is not there reads as 0 too, and means it: a step column left out.
void notapalabra(const char* linea, int n, const char* leida, bool entero) {
  std::string escrita = palabraentera(linea, n);
  if (!escrita.empty()) avisanumero(escrita.c_str(), static_cast<std::size_t>(finnumero(leida, entero) - leida), entero);
}

// A setting given more than once: at each repeated line, the line before and the value that counts.
void avisarepetidos() {
  for (const auto& [ajuste, lista] : veces) {
    if (lista.size() < 2) continue;
    const clavecfg* c = buscaclave(lista[0].clave.c_str());
    std::string ganador;
    if (c->vale == valeclave::primera && !logopcion.empty())
      ganador = formateado("\"%s\" de -Log", logopcion.c_str());
    else {
      const vez& v = c->vale == valeclave::primera ? lista.front() : lista.back();
      ganador = c->ajuste ? formateado("%s (linea %d)", v.clave.c_str(), v.linea)
                          : formateado("\"%s\" (linea %d)", v.valor.c_str(), v.linea);
    }
    for (std::size_t i = 1; i < lista.size(); ++i)
      avisos.push_back({lista[i].linea, formateado("%s repetido (ya en la linea %d): vale %s", lista[i].clave.c_str(),
                                                   lista[i - 1].linea, ganador.c_str())});
  }
}

// Tariffs that NTAR hid from the list, and positions of the list that NTAR left without a tariff.
void avisantar() {
  if (ntares.empty()) return;
  std::vector<std::string> ocultas;
  std::vector<std::string> vistas;
  for (int i = 0; i < nbandas; ++i) {
    const char* id = bandas[static_cast<std::size_t>(i)].tarifa;
    if (indicetarifa(id) >= 0 || std::find(vistas.begin(), vistas.end(), id) != vistas.end()) continue;
    vistas.push_back(id);
    ocultas.push_back(formateado("%s (linea %d)", id, lineasbanda[static_cast<std::size_t>(i)]));
  }
  const ntarvez& ultima = ntares.back();
  if (!ocultas.empty())
    avisos.push_back({ultima.linea, formateado("NTAR %s deja fuera de la lista %s %s: una llamada en %s detiene el "
                                               "programa",
                                               ultima.valor.c_str(), ocultas.size() == 1 ? "la tarifa" : "las tarifas",
                                               enumera(ocultas).c_str(),
                                               ocultas.size() == 1 ? "su franja" : "sus franjas")});
  int vacias = 0;
  while (vacias < ntar && listatarifas[vacias][0] == '\0') ++vacias;
  for (const ntarvez& n : ntares)
    if (n.antesdefranjas && vacias > 0 && nbandas > 0) {
      avisos.push_back({n.linea, formateado("NTAR %s antes de las franjas: sus tarifas empiezan en la columna de pasos "
                                            "%d, y %s de ninguna",
                                            n.valor.c_str(), vacias + 1,
                                            vacias == 1 ? "la anterior no es" : "las anteriores no son")});
      break;
    }
}

void olvidaclaves(const char* log) {
  lineamonocromo = 0;
  logopcion = log;
  veces.clear();
  ntares.clear();
}
