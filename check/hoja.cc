// The rate sheet: the tariff each call type gets at every half hour of every day type, and what the
// example calls cost, as the run prices them.
#include <cstdio>
#include <string>

#include "check/avisos.h"
#include "config/config.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "platform/flujo.h"
#include "report/formato.h"

constexpr int MINUTOSPRUEBA[] = {1, 3, 5, 10};  // the example calls of the rate sheet

// What a call of the type (nullptr: an unlisted BBS) gets at that minute of the day, as the run
// chooses: the digit of its tariff's position, '.' where no band fits and '!' at a band whose tariff
// is left out of the list; both of the last stop a run.
static char casilla(int dia, int minuto, const tiporec* tipo) {
  int t = -1;
  int b = bandallamada(static_cast<int16_t>(dia), static_cast<int16_t>(minuto / 60), static_cast<int16_t>(minuto % 60),
                       tipo, &t);
  if (b < 0) return '.';
  if (t < 0) return '!';
  return static_cast<char>('0' + t);
}

static std::string nombretarifa(int p) { return listatarifas[p][0] ? listatarifas[p] : "(sin nombre)"; }

static bool hayocultas() {
  for (int i = 0; i < nbandas; ++i)
    if (indicetarifa(bandas[static_cast<std::size_t>(i)].tarifa) < 0) return true;
  return false;
}

// The strips of one call type: a row per day type, a cell per half hour, and the minutes inside a half
// hour where the tariff changes.
static void franjastipo(const tiporec& tipo) {
  std::string regla = "      ";
  for (int h = 0; h < 24; h += 3) regla += formateado("%02d    ", h);
  while (regla.back() == ' ') regla.pop_back();
  escribelinea(regla);
  std::string cambios[DIAFESTIVO + 1];
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    std::string fila = formateado("  %s  ", palabrasdia[dia]);
    char antes = 0;
    for (int m = 0; m < MINUTOSDIA; ++m) {
      char c = casilla(dia, m, &tipo);
      if (m % 30 == 0) fila += c;
      else if (c != antes)
        cambios[dia] += formateado("%s%s a %c", cambios[dia].empty() ? "" : ", ", hora(m).c_str(), c);
      antes = c;
    }
    escribelinea(fila);
  }
  // Weekdays in a row that change alike are told once, LU-VI.
  bool alguno = false;
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    if (cambios[dia].empty()) continue;
    int hasta = dia;
    while (hasta + 1 < DIAFESTIVO && cambios[hasta + 1] == cambios[dia]) ++hasta;
    if (!alguno) escribelinea("  Cambios dentro de la media hora:");
    alguno = true;
    std::string dias = palabrasdia[dia];
    if (hasta > dia) dias += std::string("-") + palabrasdia[hasta];
    escribeajustado(formateado("    %-5s  %s", dias.c_str(), cambios[dia].c_str()), 11);
    dia = hasta;
  }
}

// The step length of each tariff for the call type and the cost of the example calls, priced by the
// code that prices the calls of a run, INITCONEXION included.
static void costestipo(const tiporec& tipo) {
  std::string cabecera = formateado("  %-14s%8s", "Tarifa", "Paso");
  for (int minutos : MINUTOSPRUEBA) cabecera += formateado("  %2d min", minutos);
  escribelinea(cabecera);
  for (int p = 0; p < ntar; ++p) {
    float paso = tipo.pasos[p];
    std::string fila = formateado("  %d %-12s", p, nombretarifa(p).c_str());
    if (paso == 0.0f) {
      escribelinea(fila + "no se cobra: vale la franja siguiente");
      continue;
    }
    fila += formateado("%6g s", static_cast<double>(paso));
    for (int minutos : MINUTOSPRUEBA) {
      char conexion[16];
      std::snprintf(conexion, sizeof conexion, "%d:00", minutos);
      float coste = costellamada(pasosllamada(segundosconexion(conexion), paso), tipo);
      fila += importecentimos(centimosimpresos(coste), 8).texto;
    }
    escribelinea(fila);
  }
}

void hojatarifas() {
  escribelinea("Tarifas de NIVARO.CFG");
  escribelinea("=====================");
  periodosiva();
  if (ntipos == 0) {
    escribelinea("No hay tipos de llamada: ninguna llamada se cobra.");
    return;
  }
  escribelinea("Una casilla por media hora: la tarifa de una llamada que empieza al principio");
  escribelinea("de esa media hora (LU a DO y FE, los festivos).");
  std::string leyenda = "Tarifas:";
  for (int p = 0; p < ntar; ++p) leyenda += formateado(" %d %s,", p, nombretarifa(p).c_str());
  leyenda += " . ninguna (la llamada detiene el programa)";
  if (hayocultas()) leyenda += ", ! tarifa fuera de NTAR (la llamada detiene el programa)";
  escribeajustado(leyenda, 2);
  escribelinea(formateado("Importes sin IVA; precio del paso %g, INITCONEXION %d s.", static_cast<double>(PRECIOPASO),
                          INITCONEXION));
  for (int i = 0; i < ntipos; ++i) {
    const tiporec& tipo = tipos[static_cast<std::size_t>(i)];
    escribelinea("");
    escribelinea(formateado("%s (cargo fijo %g)", tipo.nombre, static_cast<double>(tipo.fijo)));
    franjastipo(tipo);
    costestipo(tipo);
  }
}
