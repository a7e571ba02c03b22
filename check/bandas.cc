// What the bands make of the calls: day words read otherwise than written, tariff identifiers that
// the reader takes for one, call types given twice or with steps past the tariffs, bands that never
// take a call, and the minutes where no band takes one and the run would stop.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "check/avisos.h"
#include "config/config.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "platform/flujo.h"

std::vector<int> lineasbanda;
struct identificador {
  std::string escrito;  // the tariff identifier as written, upper-cased
  int linea;
};
static std::map<std::string, identificador> identificadores;  // by the four letters it is kept as
static std::vector<int> lineastipo;                            // the line of each call type

// A day set as its members: LU-VI, SA,DO, FE; "ningun dia" for none.
static std::string textodias(uint8_t dias) {
  if (dias == 0) return "ningun dia";
  if (dias & 0x80) return "FE";
  std::string texto;
  for (int i = 0; i < 7; ++i) {
    if (!((dias >> i) & 1)) continue;
    int j = i;
    while (j + 1 < 7 && ((dias >> (j + 1)) & 1)) ++j;
    if (!texto.empty()) texto += ",";
    texto += palabrasdia[i];
    if (j > i) texto += std::string(j == i + 1 ? "," : "-") + palabrasdia[j];
    i = j;
  }
  return texto;
}

// The position of a day name written in full or by its two letters (upper case, as the reader sees
// it), or -1; 7 is FE.
static int nombredia(const std::string& nombre) {
  static const char* const largos[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO", "FESTIVO"};
  for (int i = 0; i <= DIAFESTIVO; ++i)
    if (nombre == palabrasdia[i] || nombre == largos[i] || (i == DIAFESTIVO && nombre == "FESTIVOS")) return i;
  if (nombre == "MI\x82RCOLES" || nombre == "MI\x90RCOLES") return 2;  // with its accent, in code page 437
  if (nombre == "S\xA0" "BADO" || nombre == "S\xB5" "BADO") return 5;
  return -1;
}

// Identifiers kept by their first four letters: two that differ only after them are one tariff.
static void avisaidentificador(const char* linea) {
  std::string escrito = palabraentera(linea, 1);
  for (char& c : escrito) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  const char* guardado = bandas[static_cast<std::size_t>(nbandas - 1)].tarifa;
  auto [i, nuevo] = identificadores.try_emplace(guardado, identificador{escrito, lineacfg});
  if (!nuevo && i->second.escrito != escrito)
    avisa(formateado("la tarifa %s se guarda como %s, igual que %s (linea %d): son la misma tarifa", escrito.c_str(),
                     guardado, i->second.escrito.c_str(), i->second.linea));
}

void notabanda(const char* dias, const char* linea) {
  lineasbanda.resize(static_cast<std::size_t>(nbandas));
  lineasbanda.back() = lineacfg;
  avisasinmas(linea, "dentro de TARIFAS", "franja");
  avisaidentificador(linea);
  uint8_t leidos = bandas[static_cast<std::size_t>(nbandas - 1)].dias;
  std::string palabra = dias;
  for (char& c : palabra) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  std::size_t guion = palabra.find('-');
  std::string inicio = palabra.substr(0, guion);
  std::string motivo;
  int desde = nombredia(inicio);
  if (palabra.empty()) {
    avisa("franja sin dias: no vale ningun dia");
    return;
  }
  if (desde < 0)
    motivo = formateado("\"%s\" no es un dia", inicio.c_str());
  else if (guion != std::string::npos) {
    std::string fin = palabra.substr(guion + 1);
    int hasta = -1;
    for (int i = 0; i < 7; ++i)
      if (fin == palabrasdia[i]) hasta = i;
    if (desde == DIAFESTIVO)
      motivo = "FE no lleva intervalo";
    else if (hasta < 0)
      motivo = formateado("\"%s\" no es un dia de dos letras", fin.c_str());
    else if (hasta < desde)
      motivo = "el intervalo no pasa del domingo";
  }
  if (!motivo.empty())
    avisa(formateado("dias \"%s\": %s; se leen como %s", dias, motivo.c_str(), textodias(leidos).c_str()));
}

void notatipo(const char* linea) {
  lineastipo.push_back(lineacfg);
  avisasinmas(linea, "dentro de TIPOS", "tipo de llamada");
  const tiporec& t = tipos[static_cast<std::size_t>(ntipos - 1)];
  for (int i = 0; i + 1 < ntipos; ++i)
    if (std::strcmp(tipos[static_cast<std::size_t>(i)].nombre, t.nombre) == 0) {
      avisa(formateado("el tipo %s ya esta en la linea %d: sus cabeceras eligen aquel", t.nombre,
                       lineastipo[static_cast<std::size_t>(i)]));
      break;
    }
  std::string sobra;
  for (int n = ntar + 3;; ++n) {
    std::string p = palabraentera(linea, n);
    if (p.empty()) break;
    sobra += (sobra.empty() ? "" : " ") + p;
  }
  if (!sobra.empty()) avisa(formateado("mas pasos que tarifas (%d): se pierde \"%s\"", ntar, sobra.c_str()));
}



// The band that decides a call of each type (ntipos for an unlisted BBS) on each day type at each
// minute, as the run chooses it; -1 where none fits.
struct decisiones {
  std::vector<int16_t> banda;
  int16_t& en(int tipo, int dia, int minuto) {
    return banda[(static_cast<std::size_t>(tipo) * (DIAFESTIVO + 1) + static_cast<std::size_t>(dia)) * MINUTOSDIA +
                 static_cast<std::size_t>(minuto)];
  }
};

static decisiones decide() {
  decisiones d;
  d.banda.resize(static_cast<std::size_t>(ntipos + 1) * (DIAFESTIVO + 1) * MINUTOSDIA);
  for (int t = 0; t <= ntipos; ++t) {
    const tiporec* tipo = t < ntipos ? &tipos[static_cast<std::size_t>(t)] : nullptr;
    for (int dia = 0; dia <= DIAFESTIVO; ++dia)
      for (int m = 0; m < MINUTOSDIA; ++m) {
        int tarifa;
        d.en(t, dia, m) = static_cast<int16_t>(bandallamada(static_cast<int16_t>(dia), static_cast<int16_t>(m / 60),
                                                            static_cast<int16_t>(m % 60), tipo, &tarifa));
      }
  }
  return d;
}

static bool cubre(int banda, int minuto) {
  return bandacubre(banda, static_cast<int16_t>(minuto / 60), static_cast<int16_t>(minuto % 60));
}

// A band with days that takes no call of any call type: why.
static void avisanuncagana(decisiones& d, int j) {
  const tarifarec& b = bandas[static_cast<std::size_t>(j)];
  int linea = lineasbanda[static_cast<std::size_t>(j)];
  std::vector<bool> cubiertos(MINUTOSDIA);
  bool alguna = false;
  for (int m = 0; m < MINUTOSDIA; ++m) alguna = (cubiertos[static_cast<std::size_t>(m)] = cubre(j, m)) || alguna;
  if (!alguna) {
    bool formato24 = std::strchr(b.inicio, ':') && std::strchr(b.fin, ':');
    avisos.push_back({linea, formateado("de \"%s\" a \"%s\" no cubre ninguna hora (%s): la franja nunca se aplica",
                                        b.inicio, b.fin,
                                        formato24 ? "una franja no pasa de medianoche"
                                                  : "las horas se escriben HH:MM")});
    return;
  }
  int p = indicetarifa(b.tarifa);
  bool cobra = p < 0;
  for (int t = 0; t < ntipos && !cobra; ++t) cobra = tipos[static_cast<std::size_t>(t)].pasos[p] != 0.0f;
  if (!cobra) {
    avisos.push_back({linea, formateado("ningun tipo de llamada se cobra con la tarifa %s: la franja nunca se aplica",
                                        b.tarifa)});
    return;
  }
  std::vector<bool> antes(static_cast<std::size_t>(j), false);
  for (int t = 0; t < ntipos; ++t) {
    if (p >= 0 && tipos[static_cast<std::size_t>(t)].pasos[p] == 0.0f) continue;
    for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
      if (!((b.dias >> dia) & 1)) continue;
      for (int m = 0; m < MINUTOSDIA; ++m) {
        int k = d.en(t, dia, m);
        if (k >= 0 && k < j && cubiertos[static_cast<std::size_t>(m)]) antes[static_cast<std::size_t>(k)] = true;
      }
    }
  }
  std::vector<std::string> lineas;
  for (int k = 0; k < j; ++k)
    if (antes[static_cast<std::size_t>(k)]) lineas.push_back(std::to_string(lineasbanda[static_cast<std::size_t>(k)]));
  bool una = lineas.size() == 1;
  avisos.push_back({linea, formateado("la franja nunca se aplica: %s %s se %s todas sus llamadas",
                                      una ? "la franja de la linea" : "las franjas de las lineas",
                                      enumera(lineas).c_str(), una ? "lleva" : "llevan")});
}

// The minutes of a day type where some call stops the run for want of a band, as runs of minutes with
// the set of call types they stop (bit ntipos: an unlisted BBS).
struct hueco {
  int desde, hasta;
  uint32_t tipos;
  bool operator==(const hueco&) const = default;
};

static std::vector<hueco> huecos(decisiones& d, int dia) {
  std::vector<hueco> lista;
  for (int m = 0; m < MINUTOSDIA; ++m) {
    uint32_t sin = 0;
    for (int t = 0; t <= ntipos; ++t)
      if (d.en(t, dia, m) < 0) sin |= 1u << t;
    if (sin == 0) continue;
    if (!lista.empty() && lista.back().hasta == m - 1 && lista.back().tipos == sin)
      lista.back().hasta = m;
    else
      lista.push_back({m, m, sin});
  }
  return lista;
}

static void avisahuecos(decisiones& d) {
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    std::vector<hueco> lista = huecos(d, dia);
    int hasta = dia;  // the weekdays after it that have the same gaps are told with it
    while (dia < DIAFESTIVO && hasta + 1 < DIAFESTIVO && huecos(d, hasta + 1) == lista) ++hasta;
    std::string dias = palabrasdia[dia];
    if (hasta > dia) dias += std::string("-") + palabrasdia[hasta];
    for (const hueco& h : lista) {
      std::vector<std::string> nombres;
      for (int t = 0; t < ntipos; ++t)
        if ((h.tipos >> t) & 1) nombres.push_back(tipos[static_cast<std::size_t>(t)].nombre);
      if ((h.tipos >> ntipos) & 1) nombres.push_back("las BBS que faltan en NIVARO.CFG");
      std::string cuando = formateado("%s de %s a %s", dias.c_str(), hora(h.desde).c_str(), hora(h.hasta).c_str());
      if (h.tipos == (2u << ntipos) - 1)
        avisos.push_back({0, cuando + ": ninguna franja; toda llamada detiene el programa"});
      else
        avisos.push_back({0, cuando + ": ninguna franja para " + enumera(nombres) + "; una llamada asi detiene el programa"});
    }
    dia = hasta;
  }
}

void analizabandas() {
  decisiones d = decide();
  if (ntipos > 0) {
    for (int j = 0; j < nbandas; ++j) {
      const tarifarec& b = bandas[static_cast<std::size_t>(j)];
      if (b.dias == 0) continue;  // told with its day word
      bool gana = false;
      for (int t = 0; t < ntipos && !gana; ++t)
        for (int dia = 0; dia <= DIAFESTIVO && !gana; ++dia)
          for (int m = 0; m < MINUTOSDIA && !gana; ++m) gana = d.en(t, dia, m) == j;
      if (!gana) avisanuncagana(d, j);
    }
  }
  avisahuecos(d);
}

void olvidabandas() {
  lineasbanda.clear();
  identificadores.clear();
  lineastipo.clear();
}
