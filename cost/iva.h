// iva.h: the IVA of the invoice by the date of each call. The undated IMPUESTO holds from the start,
// each dated rate of tasasiva from its day on; a call takes the rate in force on its call line's date,
// and the invoice carries one IVA line per rate, each computed on the cents of that rate's calls.
#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "config/config.h"

// Period 0 runs from the start to the first dated rate; period i + 1 from tasasiva[i] on.
constexpr std::size_t PERIODOSIVA = std::tuple_size_v<decltype(tasasiva)> + 1;
using centimosperiodo = std::array<int64_t, PERIODOSIVA>;  // cents of the calls of each period

struct fecharec;
int periodoiva(const fecharec& fecha);  // the period in force on that date of the log
int16_t tasaperiodo(int periodo);       // its rate

void anotaiva(int periodo, int64_t centimos);  // one priced call of the period, with the cents it prints

// IVA lines, in the order of the days their rates start, and their sum.
struct lineaiva {
  int16_t tasa;
  int64_t iva;
};
struct ivafactura {
  int n;
  std::array<lineaiva, PERIODOSIVA> lineas;
  int64_t iva;
};
// The run's invoice: a line for each rate with a call of some amount, each on all the cents of its
// calls. Without such a call, one line at the rate of the first period with calls (IMPUESTO when
// there was none); without dated rates, the one line of IMPUESTO on costetotal.
ivafactura ivatotal();
// The IVA of a month: the sum of its rates' IVA, each on the month's cents at that rate (centimos
// and IMPUESTO alone without dated rates).
int64_t ivames(int64_t centimos, const centimosperiodo& porperiodo);

void reiniciaiva();
