// cost.h: the price of one call and the running totals.
#pragma once

#include <array>
#include <cstdint>

#include "cost/iva.h"
#include "report/informe.h"

// Each call is priced in single precision and printed with two decimals; every total is the sum of
// those printed amounts, in whole cents.
struct mesrec {
  int32_t llamadas;
  int64_t centimos;
  centimosperiodo porperiodo{};  // the same cents by the IVA period of their calls
};
// The months that two year digits name, 1980 to 2079, in date order: the month report and the HTML
// page read their rows here. Counted while either of them is set.
constexpr int PRIMERANIO = 1980, NANIOS = 100;
extern std::array<mesrec, NANIOS * 12> meses;
mesrec& totalmes(int anio, int mes);  // anio of four digits from PRIMERANIO, mes 1 to 12
extern int64_t costetotal;            // the cents of every priced call

// The pricing's start, once the configuration is read: the month totals begin with the report that
// prints them, and each band's times and tariff position are read for the calls to come. Whatever
// sets bands by other means calls it too, before the first call is priced.
void iniciacost();

// Prices one call of the log pass (bbsactual and fechaactual already set), adds it to the totals
// (its month in the year of fechaactual) and has its report line written. Ends the program when no tariff band fits.
// The pass hands its texts on measured; the second form measures them.
void anotallamada(const textosllamada& textos, int16_t mes, int16_t diasemana, int32_t enviados, int32_t recibidos);
inline void anotallamada(const char* nombre, const char* fecha, int16_t mes, int16_t diasemana, const char* hora,
                         const char* conexion, int32_t enviados, int32_t recibidos) {
  anotallamada(midetextos(fecha, hora, nombre, conexion), mes, diasemana, enviados, recibidos);
}

bool esfestivo();  // the date of fechaactual is one of the holidays

constexpr int16_t DIAFESTIVO = 7;  // the day of a holiday: the FE member of the day sets
struct tiporec;
// The tariff position of the first band for the day (0 Monday to 6 Sunday, or DIAFESTIVO) and time
// that prices the call type (nullptr: an unlisted BBS, any step length); -1 when none fits. Ends the
// program when such a band names a tariff that is not in the list.
int eligebanda(int16_t dia, const char* hora, const tiporec* tipo);
// The band (index in bandas) that decides a call at hh:mm as eligebanda chooses it, or -1 when none
// fits; *tarifa gets its tariff position, or -1 when the band names a tariff outside the list (where
// eligebanda ends the program). Never ends the program.
int bandallamada(int16_t dia, int16_t hh, int16_t mm, const tiporec* tipo, int* tarifa);
bool bandacubre(int banda, int16_t hh, int16_t mm);  // hh:mm within the band's times, whatever its days
bool horaenbanda(const char* hora, const char* inicio, const char* fin);  // HH:MM:SS within HH:MM-HH:MM

// M:SS (any number of minutes) or H:MM:SS, plus INITCONEXION, 0 at least.
int32_t segundosconexion(const char* conexion);
int32_t pasosllamada(int32_t segundos, float paso);  // metering steps, raised to the next whole one
float costellamada(int32_t pasos, const tiporec& tipo);  // the steps at PRECIOPASO plus the fixed charge

void reiniciacost();
