// cmdline.h: the options of the command line: the log, a date window, one BBS, one group, a run
// that is only shown, a check of NIVARO.CFG.
#pragma once

#include <cstdint>

extern char fechaini[9];    // dd/mm/yy, empty when not given
extern char fechafin[9];
extern char filtrobbs[36];  // upper-cased, empty: every BBS
extern char bbstecleada[36];  // the -BBS value as typed, in code page 437, not upper-cased
extern char filtrogrupo;    // as typed, 0: every group
extern bool solopantalla;   // -Pantalla: the run is shown and writes nothing
extern bool comprobacion;   // -Comprueba: NIVARO.CFG is checked and its rate sheet shown; no run

void leeparametros(int argc, char** argv);  // fills the options or ends the program
int normalizafecha(char* fecha);            // 1 and fecha rewritten as dd/mm/yy (fecha holds 9), or 0
// A dd/mm/yy text as the number yyyymmdd, its year by the rule of two-digit years: dates compare as
// these numbers. Each part is read as a number of its two characters.
int32_t clavefecha(const char* fecha);
void muestraayuda();                        // the help text on the console

// The text that -h, --help or --version asks for, wherever it stands among the arguments (the first
// of them counts), as plain lines for standard output; nullptr when none of them is there. It needs
// neither NIVARO.CFG nor the screen, so it is asked before either is touched.
const char* textoinformativo(int argc, char** argv);
// Whether the arguments ask for -Comprueba, read as leeparametros reads them (so not where an option
// takes it as its value). Its text is plain whatever the output is, so it is asked before the screen
// is chosen.
bool pidecomprobacion(int argc, char** argv);

void reiniciacmdline();
