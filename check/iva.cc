// IVA by date: the periods of the dated IMPUESTO lines as the pricing takes them, and the day that two
// lines give a rate.
#include <cstdint>
#include <string>

#include "check/avisos.h"
#include "config/config.h"
#include "platform/flujo.h"

static std::string fechaiva(int32_t f) { return formateado("%02d/%02d/%04d", f % 100, f / 100 % 100, f / 10000); }

// The day before yyyymmdd.
static int32_t diaanterior(int32_t f) {
  int dia = f % 100, mes = f / 100 % 100, anio = f / 10000;
  if (--dia > 0) return anio * 10000 + mes * 100 + dia;
  if (--mes == 0) return (anio - 1) * 10000 + 1231;
  static const int diasmes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bisiesto = anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0);
  return anio * 10000 + mes * 100 + diasmes[mes - 1] + (mes == 2 && bisiesto ? 1 : 0);
}

// From, to and rate of each period: of two rates for a day the later line's. Nothing while IMPUESTO
// has no date.
void periodosiva() {
  if (ntasasiva == 0) return;
  escribelinea("IVA por la fecha de la llamada:");
  const int32_t primerdia = aniocompleto(80) * 10000 + 101;  // the first day a log's year can give
  int32_t desde = 0;
  int16_t tasa = IMPUESTO;
  for (int i = 0; i < ntasasiva; ++i) {
    const tasarec& t = tasasiva[static_cast<std::size_t>(i)];
    if (i + 1 < ntasasiva && tasasiva[static_cast<std::size_t>(i + 1)].desde == t.desde) continue;
    if (t.desde > primerdia) {
      std::string hasta = fechaiva(diaanterior(t.desde));
      std::string periodo = desde == 0 ? "hasta el " + hasta : "del " + fechaiva(desde) + " al " + hasta;
      escribelinea(formateado("  %-28s  %2.2d%%", periodo.c_str(), tasa));
    }
    desde = t.desde;
    tasa = t.tasa;
  }
  escribelinea(formateado("  %-28s  %2.2d%%", ("desde el " + fechaiva(desde)).c_str(), tasa));
}

// At each later line of a day, the line before and the rate that counts.
void avisaivarepetido() {
  for (int i = 1; i < ntasasiva; ++i) {
    const tasarec& antes = tasasiva[static_cast<std::size_t>(i - 1)];
    const tasarec& t = tasasiva[static_cast<std::size_t>(i)];
    if (t.desde != antes.desde) continue;
    int ultima = i;
    while (ultima + 1 < ntasasiva && tasasiva[static_cast<std::size_t>(ultima + 1)].desde == t.desde) ++ultima;
    const tasarec& vale = tasasiva[static_cast<std::size_t>(ultima)];
    avisos.push_back({t.linea, formateado("IVA del %s repetido (ya en la linea %d): vale %d%% (linea %d)",
                                          fechaiva(t.desde).c_str(), antes.linea, vale.tasa, vale.linea)});
  }
}
