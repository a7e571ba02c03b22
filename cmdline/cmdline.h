// cmdline.h: the options of the command line: the log, a date window, one BBS, one group, a run
// that is only shown.
#pragma once

extern char fechaini[9];    // dd/mm/yy, empty when not given
extern char fechafin[9];
extern char filtrobbs[36];  // upper-cased, empty: every BBS
extern char filtrogrupo;    // as typed, 0: every group
extern bool solopantalla;   // -Pantalla: the run is shown and writes nothing

void leeparametros(int argc, char** argv);  // fills the options or ends the program
int normalizafecha(char* fecha);            // 1 and fecha rewritten as dd/mm/yy (fecha holds 9), or 0
void muestraayuda();                        // the help text on the console

// The text that -h, --help or --version asks for, wherever it stands among the arguments (the first
// of them counts), as plain lines for standard output; nullptr when none of them is there. It needs
// neither NIVARO.CFG nor the screen, so it is asked before either is touched.
const char* textoinformativo(int argc, char** argv);

void reiniciacmdline();
