// informe.h: the call report, one line per priced call, to the work window, the COSTES file and a
// type-1 stored message; and what the three reports share.
#pragma once

#include <cstdint>

struct flujo;

extern long lineasinforme;  // call lines written so far; 0: no header yet
extern flujo* fcostes;      // the COSTES file while the report is written

// One call line; coste nullptr marks a call to an unlisted BBS ("??????").
void lineainforme(const char* fecha, const char* hora, const char* nombre, const char* conexion, int32_t enviados,
                  int32_t recibidos, const float* coste);
void cabecerainforme();  // before the first line; may end the program
void totalesinforme();   // the totals with IVA; closes the file and the message

// The 46 characters of the credit line inside the banner frame of every report.
extern const char textocredito[47];

// Closes a report file or message; a write or close that failed ends the program with
// "ERROR: Imposible escribir fichero %s\r\n" and code 1.
void cierrainforme(flujo* f, const char* nombre);

void reiniciainforme();
