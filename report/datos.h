// datos.h: every call line of the call report also as data, for the two files a spreadsheet or a
// browser reads: the CSV file (CSV) and the HTML page (HTML). Both are files of the run; a run that
// is only shown writes neither. While neither is set the pricing does nothing more per call than
// test condatos.
#pragma once

#include <cstdint>

// One call as the call report lists it. For a call to an unlisted BBS grupo is 0, and tipo, tarifa
// and coste are nullptr: it was not priced.
struct llamadadatos {
  const char* fecha;      // dd/mm/yy, as the call line prints it
  const char* hora;       // HH:MM:SS from the log
  const char* nombre;     // the BBS name the log gives, code page 437
  const char* direccion;  // the node address of the call line, empty when it has none
  char grupo;             // of the directory entry; 0 when it has none
  const char* tipo;       // the call type's name
  const char* tarifa;     // the identifier of the tariff in force
  int32_t segundos;       // priced, INITCONEXION included
  int32_t pasos;
  const float* coste;     // the amount the call line prints
  int64_t centimos;       // ... in cents, as the totals add it
  int32_t enviados, recibidos;
  int16_t diasemana;      // 0 Monday to 6 Sunday, -1 when the log's day name was none of them
};

extern bool condatos;  // a CSV file or an HTML page is being written: hand every call to anotadatos

// Creates the files that are set, the CSV with its header row; ends the program when one cannot be
// created. Called before the first call line, and by the totals when there was none; once a run.
void abredatos();
void anotadatos(const llamadadatos& ll);
// After the last call: the HTML page written, both files closed; a failed write ends the program.
void cierradatos();

// The numbers of a call line's date dd/mm/yy (the day's first digit may be a blank), the year in
// four digits: 80 to 99 are 19xx, 00 to 79 20xx. False when the text is no such date.
bool fechanumeros(const char* fecha, int* dia, int* mes, int* anio);

void reiniciadatos();
