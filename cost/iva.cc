#include "cost/iva.h"

#include <algorithm>

#include "cost/cost.h"
#include "cost/dinero.h"
#include "log/log.h"

// What the priced calls of each period add up to.
struct periodorec {
  int64_t centimos;
  bool llamadas;    // it had a priced call
  bool conimporte;  // ... of an amount other than 0.00
};
static periodorec periodos[PERIODOSIVA];

// A log gives many calls a day: the period is looked up once per date, as the holidays are.
static struct {
  bool sabido;
  fecharec fecha;
  int16_t ntasas;
  int periodo;
} ultimoperiodo;

void reiniciaiva() {
  std::fill(std::begin(periodos), std::end(periodos), periodorec{});
  ultimoperiodo = {};
}

int periodoiva(const fecharec& f) {
  const fecharec& u = ultimoperiodo.fecha;
  if (ultimoperiodo.sabido && ultimoperiodo.ntasas == ntasasiva && u.dia == f.dia && u.mes == f.mes &&
      u.anio == f.anio)
    return ultimoperiodo.periodo;
  int32_t dia = aniocompleto(f.anio) * 10000 + f.mes * 100 + f.dia;
  // Past every rate that starts on or before the day: of two for one day, the later line's.
  auto fin = tasasiva.begin() + ntasasiva;
  auto p = std::upper_bound(tasasiva.begin(), fin, dia, [](int32_t d, const tasarec& t) { return d < t.desde; });
  int periodo = static_cast<int>(p - tasasiva.begin());
  ultimoperiodo = {true, f, ntasasiva, periodo};
  return periodo;
}

int16_t tasaperiodo(int periodo) {
  return periodo == 0 ? IMPUESTO : tasasiva[static_cast<std::size_t>(periodo - 1)].tasa;
}

void anotaiva(int periodo, int64_t centimos) {
  auto& p = periodos[periodo];
  p.centimos = sumacentimos(p.centimos, centimos);
  p.llamadas = true;
  p.conimporte = p.conimporte || centimos != 0;
}

// The periods that `toma` takes, gathered by rate in the order of their days, each rate's IVA on the
// sum of its periods' cents.
template <typename F>
static ivafactura agrupa(const F& toma) {
  ivafactura f{};
  int64_t base[PERIODOSIVA] = {};
  for (int p = 0; p <= ntasasiva; ++p) {
    int64_t centimos;
    if (!toma(p, &centimos)) continue;
    int16_t tasa = tasaperiodo(p);
    int i = 0;
    while (i < f.n && f.lineas[static_cast<std::size_t>(i)].tasa != tasa) ++i;
    if (i == f.n) f.lineas[static_cast<std::size_t>(f.n++)].tasa = tasa;
    base[i] = sumacentimos(base[i], centimos);
  }
  for (int i = 0; i < f.n; ++i) {
    lineaiva& l = f.lineas[static_cast<std::size_t>(i)];
    l.iva = ivade(base[i], l.tasa);
    f.iva = sumacentimos(f.iva, l.iva);
  }
  return f;
}

ivafactura ivatotal() {
  ivafactura f{};
  if (ntasasiva > 0)
    f = agrupa([](int p, int64_t* c) {
      *c = periodos[p].centimos;
      return periodos[p].conimporte;
    });
  if (f.n > 0) return f;
  int p = 0;
  while (p < ntasasiva && !periodos[p].llamadas) ++p;
  if (!periodos[p].llamadas) p = 0;
  f.n = 1;
  f.lineas[0] = {tasaperiodo(p), ivade(costetotal, tasaperiodo(p))};
  f.iva = f.lineas[0].iva;
  return f;
}

int64_t ivames(int64_t centimos, const centimosperiodo& porperiodo) {
  if (ntasasiva == 0) return ivade(centimos, IMPUESTO);
  return agrupa([&porperiodo](int p, int64_t* c) {
           *c = porperiodo[static_cast<std::size_t>(p)];
           return *c != 0;
         }).iva;
}
