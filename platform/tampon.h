// tampon.h: an output buffer of fixed size that is handed on whole when it is full. Every write
// checks the room left first, so that nothing is ever stored past the buffer, whatever a conversion
// makes of a byte.
#pragma once

#include <cstddef>
#include <cstring>

struct tampon {
  char* datos;
  std::size_t capacidad;
  std::size_t usados;
  // Where its bytes go when it is full or emptied: n bytes from `bytes`, to the owner's `destino`.
  void (*vacia)(void* destino, const char* bytes, std::size_t n);
  void* destino;
};

void ponbytesvaciando(tampon& t, const char* bytes, std::size_t n);  // ponbytes, emptying it on the way
// The bytes as they are; the usual few that fit go in at once.
inline void ponbytes(tampon& t, const char* bytes, std::size_t n) {
  if (n > t.capacidad - t.usados) return ponbytesvaciando(t, bytes, n);
  std::memcpy(t.datos + t.usados, bytes, n);
  t.usados += n;
}
void vaciatampon(tampon& t);                                  // what it holds goes on now
// Text as a text stream of the old runtime writes it: each line feed becomes CR LF.
void ponconcrlf(tampon& t, const char* texto, std::size_t n);
// Code page 437 text as UTF-8 lines: the program's line ends as "\n" (CR dropped), and every other
// byte as the character the PC screen shows for it. The program's own texts hold no other control
// code, so one can only come from a file it read (a BBS name from the nodelist): shown as its glyph,
// it never reaches a terminal as an escape sequence.
void ponutf8(tampon& t, const char* texto);  // texto ends in its NUL
