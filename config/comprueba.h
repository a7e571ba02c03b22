// comprueba.h: -Comprueba, the sysop's look at NIVARO.CFG. The file is read by leeconfig exactly as a
// run reads it; what the check needs is noted as the reading goes. Then come the rate sheet (the
// tariff each call type gets at every half hour of every day type, and what calls of 1, 3, 5 and 10
// minutes cost, priced by the run's own code) and every line read in a way its writer may not mean,
// with its number and its text. Nothing is written and no lock is taken.
#pragma once

// What the reading of NIVARO.CFG notes for the check, each at the line being read (lineacfg), and only
// while comprobando: a run notes nothing.
extern bool comprobando;
void notalinea(const char* linea);  // each line as written, before lineaconfig reads (and cuts) it
void notasincp437();                // characters of a UTF-8 line that code page 437 has not got
void notaleidacp437();              // a line read as code page 437 in a file with UTF-8 lines
void notaclave(const char* clave, const char* valor);  // a keyword line: its keyword, upper-cased
void notacabecera();                // a call-type header, before its BBS list is opened
// A setting's value read as an integer (entero) or a decimal number.
void notavalor(const char* valor, bool entero);
// The n-th word of the line read as a number from `leida`, the word as far as the reader took it.
void notapalabra(const char* linea, int n, const char* leida, bool entero);
void notabanda(const char* dias, const char* linea);  // the band just stored, with its day word
void notatipo(const char* linea);                      // the call type just stored
struct bbsrec;
void notabbs(const bbsrec* b, const char* linea);  // the directory entry just stored
// One day word (the n-th of the line, `leida` as read) of a holiday line; cabe: it found room.
void notadiafestivo(const char* linea, int n, const char* leida, bool cabe);
// The month and year of a holiday line, read from the first `leidos` characters of its first word;
// condias: it has some day.
void notafestivo(int mes, int anio, const char* linea, int leidos, bool condias);

// Reads NIVARO.CFG and shows the rate sheet and the warnings on the console as ordinary text; returns
// how many warnings there were. A file that cannot be read ends the program as it ends a run.
int compruebaconfig();

void reiniciacomprueba();
