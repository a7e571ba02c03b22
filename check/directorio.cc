// What the directory and the holidays make of the calls: lines of the BBS lists that look like
// something else, holidays of no date, patterns that an earlier one covers, names given twice, and
// names that the reports cut.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "check/avisos.h"
#include "config/config.h"
#include "config/directorio.h"
#include "platform/comunes.h"
#include "platform/flujo.h"

static std::map<const bbsrec*, int> lineasbbs;  // the line of each directory entry, which the sort moves
static bool sinsitio;                           // the holidays filled their table

// A BBS line that looks like the month, year and days of a holiday line.
static bool parecefestivo(const char* linea) {
  auto cifras = [](const std::string& p, std::size_t desde, std::size_t hasta) {
    if (hasta <= desde) return false;
    for (std::size_t i = desde; i < hasta; ++i)
      if (p[i] < '0' || p[i] > '9') return false;
    return true;
  };
  std::string fecha = palabraentera(linea, 1);
  std::size_t barra = fecha.find_first_of("/-");
  if (barra == std::string::npos || !cifras(fecha, 0, barra) || !cifras(fecha, barra + 1, fecha.size())) return false;
  std::string dia = palabraentera(linea, 2);
  return !dia.empty() && cifras(dia, 0, dia.size());
}

void notabbs(const bbsrec* b, const char* linea) {
  lineasbbs[b] = lineacfg;
  avisasinmas(linea, "tras la primera cabecera de tipo", "BBS");
  if (parecefestivo(linea))
    avisa("parece una linea de festivos, pero tras la primera cabecera de tipo se lee como BBS");
}

void notadiafestivo(const char* linea, int n, const char* leida, bool cabe) {
  if (!cabe) {
    if (!sinsitio)
      avisa(formateado("no caben mas de %d festivos: se pierden este dia %s y los que siguen",
                       static_cast<int>(festivos.size()), leida));
    sinsitio = true;
    return;
  }
  notapalabra(linea, n, leida, true);
  int dia = leeentero(leida);
  if (dia < 1 || dia > 31) avisa(formateado("festivo del dia %d: no hay tal dia y no vale en ninguna fecha", dia));
}

void notafestivo(int mes, int anio, const char* linea, int leidos, bool condias) {
  if (avisasinmas(linea, "dentro de FESTIVOS", "festivos")) return;  // what else it says follows from that
  std::string primera = palabraentera(linea, 1);
  if (static_cast<std::size_t>(leidos) < primera.size())
    avisa(formateado("\"%s\" se lee %d/%d: se pierde \"%s\"", primera.c_str(), mes, anio,
                     primera.substr(static_cast<std::size_t>(leidos)).c_str()));
  if (mes < 1 || mes > 12) avisa(formateado("festivo del mes %d: no hay tal mes y no vale en ninguna fecha", mes));
  if (anio > 99)
    avisa(formateado("festivo del a\xA4o %d: el log da el a\xA4o con dos cifras y no vale en ninguna fecha", anio));
  if (!condias) avisa(formateado("festivos de %d/%d sin ningun dia: no se guarda ninguno", mes, anio));
}

static bool espatron(const char* nombre) { return esdigito(nombre[0]); }

// Whether the address patterns p and q, compared the same way with every address (both with their
// zone or both without), are such that every address q takes, p takes too. A pattern is literal
// characters, '?' for exactly one and '*' for all the rest; where it ends without '*' the address
// must end or go on with '.', '@' or a blank.
static bool incluyeigual(const std::string& p, const std::string& q) {
  std::size_t ep = std::min(p.find('*'), p.size()), eq = std::min(q.find('*'), q.size());
  bool todop = ep < p.size(), todoq = eq < q.size();
  if (ep > eq) return false;  // q takes an address that ends before p does
  for (std::size_t i = 0; i < ep; ++i)
    if (p[i] != '?' && p[i] != q[i]) return false;
  if (todop) return true;
  if (ep == eq) return !todoq;
  char c = q[ep];  // what every address of q has where p ends
  return c == '.' || c == '@' || c == ' ' || c == '\t';
}

// Whether every address the pattern q takes is taken by p as comparadir compares them. Only what can
// be told for sure counts: a q whose zone is not written out is taken to be beyond p.
static bool incluye(const char* p, const char* q) {
  const char* zp = std::strchr(p, ':');
  const char* zq = std::strchr(q, ':');
  if (zp && !zq) return false;  // q takes its node in every zone, p in one
  if (!zp && zq) {
    // p looks past the zone of the address, which for q is the written zone up to its first ':'.
    for (const char* c = q; c < zq; ++c)
      if (*c == '?' || *c == '*') return false;
    return incluyeigual(p, zq + 1);
  }
  return incluyeigual(p, q);
}

static int lineade(const bbsrec* b) {
  auto i = lineasbbs.find(b);
  return i == lineasbbs.end() ? 0 : i->second;
}

// The directory in its order, as the identification goes through it: patterns that an earlier one
// covers, names given twice, and names that the reports cut.
void analizadirectorio() {
  for (int j = 0; j < nbbs; ++j) {
    const bbsrec* b = directorio[static_cast<std::size_t>(j)];
    int linea = lineade(b);
    const bbsrec* igual = nullptr;
    for (int i = 0; i < nbbs && !igual; ++i) {
      const bbsrec* a = directorio[static_cast<std::size_t>(i)];
      if (a != b && comparabbs(a->nombre, b->nombre) == 0 && lineade(a) < linea) igual = a;
    }
    if (igual) {
      avisos.push_back({linea, formateado("\"%s\" ya esta en la linea %d: sus llamadas van a una sola de las dos",
                                          b->nombre, lineade(igual))});
      continue;
    }
    if (espatron(b->nombre)) {
      for (int i = 0; i < j; ++i) {
        const bbsrec* a = directorio[static_cast<std::size_t>(i)];
        if (!espatron(a->nombre) || comparabbs(a->nombre, b->nombre) == 0 || !incluye(a->nombre, b->nombre)) continue;
        avisos.push_back({linea, formateado("el patron %s nunca se aplica: %s (linea %d) va antes en el orden del "
                                            "directorio y toma todas sus direcciones",
                                            b->nombre, a->nombre, lineade(a))});
        break;
      }
      continue;
    }
    std::size_t largo = std::strlen(b->nombre);
    if (largo > 20) {
      std::string texto = formateado("nombre de %d caracteres: el informe de llamadas lo corta a \"%.20s\"",
                                     static_cast<int>(largo), b->nombre);
      if (largo > 25) texto += formateado(" y el de costes por BBS a \"%.25s\"", b->nombre);
      avisos.push_back({linea, texto});
    }
  }
}

void olvidadirectorio() {
  lineasbbs.clear();
  sinsitio = false;
}
