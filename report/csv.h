// csv.h: the rows of the CSV file, one per call line of the call report, as RFC 4180 has them:
// fields separated by ',', quoted where they hold ',', '"', CR or LF, rows ended by CR LF; text in
// UTF-8 without a byte-order mark.
#pragma once

#include <string>

struct llamadadatos;

extern const char cabeceracsv[];  // the header row, CR LF included

// One field, and the ',' before it unless it is the first of its row. Text from a file is code page
// 437, written as UTF-8; when `texto` a field that begins with '=', '+', '-', '@', a tab or a CR gets
// a "'" before it, so that no spreadsheet takes a BBS name for a formula.
void campocsv(std::string& fila, const char* valor, bool texto, bool primero = false);
// The row of one call, CR LF at its end, appended to fila.
void filacsv(std::string& fila, const llamadadatos& ll);
