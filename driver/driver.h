// driver.h: the run from start to exit, the exit handler and the error line.
#pragma once

#include "platform/platform.h"

int nivaro(int argc, char** argv);  // the main sequence; returns 1 after a complete run

// The error line: the message in the warning colours at the cursor, its first row cleared from the
// cursor to the edge of the window first. Callers that end the program call termina right after it.
void muestraerror(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// The screen of the run once the configuration is read: the light shade over the whole screen in
// the text colours, the title panel on top, and the work window left as the current text window.
void preparapantalla();

// Formatted output at the console's cursor in the colours in force, of the given kind.
void escribeconsola(clasetexto clase, const char* formato, ...) __attribute__((format(printf, 2, 3)));

void restaurapantalla();  // the exit handler: whole screen, 7 on 0, row 25 blank, cursor to 1,24
void guardacursor();      // saves the cursor shape, then hides the cursor
void restauracursor();    // the saved shape back
