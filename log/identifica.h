// identifica.h: which directory entry a call of the log is charged to: the address cache, then the
// address patterns of the directory, then the BBS names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/directorio.h"

struct dirrec {
  char direccion[24];  // the node of the call line's address: no domain, no trailing blanks, no point .0
  int16_t indice;      // position in directorio of the entry it resolved to
};
extern std::array<dirrec*, 500> dircache;  // in the order the addresses were first resolved
extern int16_t ndircache;

extern bbsrec* bbsactual;  // the entry of the call in hand, or nullptr for an unlisted BBS

// 0 when the address matches: without comodines, a cached address, only the same text; with them, a
// pattern of the directory: '?' is one character, '*' whatever follows, anything else itself, and the
// address may go on past the pattern only with a '.', '@' or blank (its point, domain, trailing
// blanks). A pattern without ':' skips the address's zone; a name that does not begin with a digit is
// no pattern, and an empty address matches nothing.
int comparadir(const char* direccion, const char* patron, int comodines);
// Sets bbsactual; may grow the directory. largo is the address's strlen, which the log pass knows.
void buscabbs(const char* direccion, std::size_t largo, const char* nombre);
inline void buscabbs(const char* direccion, const char* nombre) { buscabbs(direccion, std::strlen(direccion), nombre); }

void reiniciaidentifica();
