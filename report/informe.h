// informe.h: the call report, one line per priced call, to the work window, the COSTES file and a
// type-1 stored message; and what the three reports share.
#pragma once

#include <cstdint>

#include "cost/iva.h"
#include "platform/cp437.h"

struct flujo;
struct resumenlog;

extern long lineasinforme;  // call lines written so far; 0: no header yet
extern flujo* fcostes;      // the COSTES file while the report is written

// The four texts of a call line, measured by whoever made them.
struct textosllamada {
  textomedido fecha, hora, nombre, conexion;
};
inline textosllamada midetextos(const char* fecha, const char* hora, const char* nombre, const char* conexion) {
  return {mide(fecha), mide(hora), mide(nombre), mide(conexion)};
}

// One call line; coste nullptr marks a call to an unlisted BBS ("??????"), else centimos are the
// cents it prints as (centimosimpresos), which the pricing has worked out already.
void lineainforme(const textosllamada& t, int32_t enviados, int32_t recibidos, const float* coste, int64_t centimos);
inline void lineainforme(const char* fecha, const char* hora, const char* nombre, const char* conexion,
                         int32_t enviados, int32_t recibidos, const float* coste, int64_t centimos) {
  lineainforme(midetextos(fecha, hora, nombre, conexion), enviados, recibidos, coste, centimos);
}
void cabecerainforme();  // before the first line, which also creates the CSV and HTML files; may end
                         // the program
// The totals with IVA, and the warnings of what the log pass could not price; closes the file, the
// message and the CSV file, and writes the HTML page.
void totalesinforme(const resumenlog& log);

// The 46 characters of the credit line inside the banner frame of every report.
extern const char textocredito[47];

// The five lines of the banner frame after `sangria` blanks: top, title, empty, credit, bottom.
struct marco {
  char linea[5][96];
};
marco hazmarco(int sangria);

// The invoice under a report's rule: the total, an IVA line per rate and the total with them, each
// line after `sangria` blanks and ended by `fin`, the amounts as "%9.2f" writes them.
struct piefactura {
  int n;
  char linea[PERIODOSIVA + 2][96];
};
piefactura hazfactura(int sangria, const char* fin);

// Closes the open message, if any, as cierrainforme does; fmensaje is let go first, so that a failed
// close that ends the program does not meet the stream again at the end.
void cierramensaje();

// Closes a report file or message; a write or close that failed ends the program with
// "ERROR: Imposible escribir fichero %s\r\n" and the error code (CODIGOERROR, 2).
void cierrainforme(flujo* f, const char* nombre);

void reiniciainforme();  // the CSV and HTML files that go with the report too
