// config.h: reads NIVARO.CFG into the settings and tables, and tells whoever looks at the file how
// each line was read. Settings are called by their keywords; texts hold the characters shown plus
// the NUL. The text routines it shares are in texto.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/texto.h"

// The one rule for two-digit years: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
constexpr int aniocompleto(int dos) { return dos >= 80 ? 1900 + dos : 2000 + dos; }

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
// The value of an IMPUESTO line gives a date: its second word (its third after a '%' word) begins
// with a digit.
bool impuestoconfecha(const char* valor);
// A day written d/m/yy or d/m/yyyy (day and month of one or two digits, the two-digit year by
// aniocompleto, a four-digit one from 1980 to 2079) as yyyymmdd; false when it is no such day.
bool leefechacfg(const char* texto, int32_t* fecha);

// Section flags and the call type of the last header, carried from one line to the next.
extern uint8_t entarifas, entipos, enbbs, enfestivos;
extern int8_t tipoactual;

// The section whose reader takes a line that is neither a keyword with '+' nor a header: the first
// open one in this order (the BBS lists open at the first call-type header), so that a keyword
// inside a section needs its '+'.
enum class seccioncfg : uint8_t { franjas, tiposllamada, listabbs, diasfestivos, ninguna };
seccioncfg seccionabierta();

// The keywords of NIVARO.CFG. A setting is the value of its last line (LOG: of its first); a keyword
// of no setting (a flag, a section, NTAR, which counts where it stands) is never given twice.
enum class valeclave : uint8_t { ultima, primera, ninguna };
struct clavecfg {
  const char* clave;
  valeclave vale = valeclave::ultima;
  const char* ajuste = nullptr;  // the setting it shares with other keywords, whose value it is; nullptr: its own
  seccioncfg seccion = seccioncfg::ninguna;  // the section it opens, or closes (cierra)
  bool cierra = false;
  bool color = false;  // a colour of the screen, which MONOCROMO locks
};
// The entry of an upper-cased keyword (every one that begins with DIRECCI is the node's address), or
// nullptr for one the reader refuses.
const clavecfg* buscaclave(const char* clave);

// What a look at the file (the check of -Comprueba) hears of its reading, each at the line being read
// (lineacfg). A run installs none and reads the file as it always did.
struct bbsrec;
struct observadorcfg {
  void (*linea)(const char* linea);  // each line as written, before lineaconfig reads (and cuts) it
  void (*sincp437)();                // characters of a UTF-8 line that code page 437 has not got
  void (*leidacp437)();              // a line read as code page 437 in a file with UTF-8 lines
  void (*clave)(const char* clave, const char* valor);  // a keyword line, upper-cased, before it acts
  void (*cabecera)();                // a call-type header, before its BBS list is opened
  void (*valor)(const char* valor, bool entero);  // a setting's value read as an integer or a decimal
  // The n-th word of the line read as a number from `leida`, the word as far as the reader took it.
  void (*palabra)(const char* linea, int n, const char* leida, bool entero);
  void (*banda)(const char* dias, const char* linea);  // the band just stored, with its day word
  void (*tipo)(const char* linea);                     // the call type just stored
  void (*bbs)(const bbsrec* b, const char* linea);     // the directory entry just stored
  // One day word (the n-th of the line, `leida` as read) of a holiday line; cabe: it found room.
  void (*diafestivo)(const char* linea, int n, const char* leida, bool cabe);
  // The month and year of a holiday line, read from the first `leidos` characters of its first word;
  // condias: it has some day.
  void (*festivo)(int mes, int anio, const char* linea, int leidos, bool condias);
};
extern const observadorcfg* observadorconfig;  // nullptr: nobody looks

void leeconfig();                 // the whole file; ends the program on any error (255 when missing)
extern int lineacfg;              // the number of the line being read, 0 outside leeconfig
// A fatal error of NIVARO.CFG: the message through the error line, then the line being read in a
// second one, "(linea %d de NIVARO.CFG)", so that the sysop finds it; ends the program.
void errorconfig(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void lineaconfig(char* linea);    // classifies one line and hands it to its reader; may cut it
void comandoconfig(char* linea);  // one keyword line; ends the program on an unknown keyword

void reiniciaconfig();  // every setting and flag back to its start value, and no observer
