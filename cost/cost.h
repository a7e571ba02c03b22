// cost.h: the price of one call and the running totals.
#pragma once

#include <array>
#include <cstdint>

struct mesrec {
  int16_t llamadas;
  float coste;
};
extern std::array<mesrec, 12> meses;  // January first; by month only, whatever the year
extern float costetotal;              // every priced call, stored single

// Prices one call of the log pass (bbsactual and fechaactual already set), adds it to the totals and
// has its report line written. Ends the program when no tariff band fits.
void anotallamada(const char* nombre, const char* fecha, int16_t mes, int16_t diasemana, const char* hora,
                  const char* conexion, int32_t enviados, int32_t recibidos);

void reiniciacost();
