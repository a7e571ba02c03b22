// config.h: reads NIVARO.CFG into the settings and tables; text routines shared with the log pass and
// the work file. Settings are called by their keywords; texts hold the characters shown plus the NUL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/comunes.h"

// Copies a text into a fixed array: cut to its capacity, always ended by a NUL.
template <std::size_t N>
void copiatexto(char (&destino)[N], const char* origen) {
  std::size_t i = 0;
  for (; i + 1 < N && origen[i] != '\0'; ++i) destino[i] = origen[i];
  destino[i] = '\0';
}

// The one rule for two-digit years: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
constexpr int aniocompleto(int dos) { return dos >= 80 ? 1900 + dos : 2000 + dos; }

inline bool esblanco(char c) { return c == ' ' || c == '\t'; }  // the only blanks of the program

extern char DIRECCI[30];    // the node's own address, zone:net/node[.point]
extern char SYSOP[80];
extern char SISTEMA[36];
extern int16_t MONOCROMO;   // locks the eight colours of the screen
extern int16_t directvideo; // BIOS 0, DIRECTO 1; both write the same way here
extern char COSTES[72];     // the call report file; empty: none
extern char COSTE_BBS[72];
extern char COSTE_MES[72];  // empty also switches the month totals off
extern char COSTE_GRP[72];
extern char CSV[72];        // the calls as a CSV file for a spreadsheet; empty: none
extern char HTML[72];       // the costs as an HTML page with charts; empty: none
extern char LOG[72];        // the mailer log; the -Log option fills it first
extern float PRECIOPASO;
extern int16_t IMPUESTO;     // the IVA rate from the start, before the first dated one
extern int16_t INITCONEXION;
extern char AREA[30];
extern char NETMAIL[72];    // the folder of stored messages, with its closing backslash

// The IVA rates of IMPUESTO lines with a date, each in force for the calls on or after its day; in
// file order while the file is read, then in order of their days, a day's later line after its
// earlier one (the later wins).
struct tasarec {
  int32_t desde;  // the day as yyyymmdd
  int16_t tasa;   // percent
  int linea;      // of NIVARO.CFG
};
extern std::array<tasarec, 16> tasasiva;  // more lines with a date refuse the file
extern int16_t ntasasiva;
// The value of an IMPUESTO line gives a date: its second word begins with a digit.
bool impuestoconfecha(const char* valor);
// A day written d/m/yy or d/m/yyyy (day and month of one or two digits, the two-digit year by
// aniocompleto, a four-digit one from 1980 to 2079) as yyyymmdd; false when it is no such day.
bool leefechacfg(const char* texto, int32_t* fecha);

// Section flags and the call type of the last header, carried from one line to the next.
extern uint8_t entarifas, entipos, enbbs, enfestivos;
extern int8_t tipoactual;

void leeconfig();                 // the whole file; ends the program on any error (255 when missing)
extern int lineacfg;              // the number of the line being read, 0 outside leeconfig
// A fatal error of NIVARO.CFG: the message through the error line, then the line being read in a
// second one, "(linea %d de NIVARO.CFG)", so that the sysop finds it; ends the program.
void errorconfig(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void lineaconfig(char* linea);    // classifies one line and hands it to its reader; may cut it
void comandoconfig(char* linea);  // one keyword line; ends the program on an unknown keyword

// The n-th word (from 1) of the blank-separated text, at most `most` characters; destino holds most + 1.
void palabra(const char* texto, char* destino, int most, int n);
void quitaizq(char* texto);  // blanks and tabs removed at the start, in place
void quitader(char* texto);  // blanks and tabs removed at the end, in place

// Decimal readers of the old runtime: leading blanks, optional sign, digits up to the first other
// character, 0 without digits.
int32_t leelargo(const char* texto);   // gathered in 32 bits
int16_t leeentero(const char* texto);  // the low 16 bits of leelargo
float leedecimal(const char* texto);   // point or comma as separator, optional exponent; decimal text only
// Where the number that leeentero (entero) or leedecimal reads ends: the first character it leaves;
// the text itself when it holds no digit to read.
const char* finnumero(const char* texto, bool entero);

void reiniciaconfig();  // every setting, flag and table back to its start value
