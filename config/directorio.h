// directorio.h: the BBS directory and the public holidays.
#pragma once

#include <array>
#include <cstdint>

struct bbsrec {
  char nombre[36];    // 35 characters and the NUL; a leading digit makes it an address pattern
  int8_t tipo;        // index into tipos
  char grupo;         // 0 when the entry has none
  int64_t centimos;   // the sum of the amounts printed for its calls, in cents
  int32_t llamadas;             // a busy node makes more than 32 767 calls
  int64_t enviados, recibidos;  // the files of one BBS pass 2 GiB
};
extern std::array<bbsrec*, 500> directorio;
extern int16_t nbbs;  // entries 0 to nbbs - 1 in use

struct festivorec {
  int16_t anio;  // the two year digits as the log writes them, 91
  uint8_t dia;
  uint8_t mes;
};
extern std::array<festivorec, 100> festivos;  // in file order
extern int16_t nfestivos;

void leebbs(char* linea);      // one BBS entry under the current call type; may end the program
void leefestivo(char* linea);  // one FESTIVOS line, zero or more holidays; never fails

// Names compared without regard to case (a to z as A to Z), as unsigned bytes; a prefix comes first.
int comparabbs(const char* a, const char* b);
void ordenadirectorio();  // entries 0 to nbbs - 1 sorted by name with comparabbs

void reiniciadirectorio();  // empties the directory (freeing its entries) and the holidays
