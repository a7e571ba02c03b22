// salida.h: text on the console for every module: the colour settings, formatted output at the cursor
// and the error line. NIVARO.CFG sets the colours; everything that writes to the screen uses them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The sixteen colour numbers of the PC text screen (0 black, 7 light grey, 15 white; backgrounds 0 to 7).
extern int16_t TEXTO, FONDO;          // ordinary text
extern int16_t REALZADO, REALZADOF;   // highlighted text: titles, headers, totals
extern int16_t BORDE, BORDEF;         // box frames
extern int16_t AVISO, AVISOF;         // error lines and notices

void colores(int16_t texto, int16_t fondo);  // the foreground and background for what follows

// The exit code of every error; a complete run ends with 1, a missing NIVARO.CFG with 255.
constexpr int CODIGOERROR = 2;

// Formatted output at the console's cursor in the colours in force, of the given kind.
void escribeconsola(clasetexto clase, const char* formato, ...) __attribute__((format(printf, 2, 3)));

// The error line: the message in the warning colours at the cursor, its first row cleared from the
// cursor to the edge of the window first; the text colours again after it. Callers that end the
// program call termina right after it.
void muestraerror(const char* formato, ...) __attribute__((format(printf, 1, 2)));

void reiniciasalida();  // every colour back to 0, as the program's state starts
