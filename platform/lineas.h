// lineas.h: a text file delivered one line at a time, in place and without its line end, cut exactly
// where the old reader cut it with its one buffer of 4096 bytes refilled in whole multiples of 512.
// The file is read in large blocks; the C library finds the line feeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int TAMLINEAS = 4096;       // the old reader's buffer: no line handed out is longer
// What one read of the file asks for: small enough that the block is still in the cache when the
// search for a Ctrl-Z or a NUL has passed over it and the lines are looked for.
constexpr int TAMBLOQUE = 1 << 18;

struct ficherolineas {
  int manejador;   // the file, opened read-only
  char* datos;     // TAMLINEAS + TAMBLOQUE + 1 bytes: an unfinished line, then the block read after it
  char* p;         // the first byte not handed out
  char* fin;       // the end of the bytes read, where a NUL stands; no NUL or Ctrl-Z comes before it
  // The first CR from p on, or fin when there is none before fin; the quick way of leelinea goes past
  // it without a look, so a CR before p has to be looked for again.
  char* cr;
  bool acabado;    // nothing more comes: the end of the file, a Ctrl-Z or a failed read
  bool error;      // ... a failed read
  int16_t largo;   // the length of the line handed out last
  // The old buffer, counted in bytes of text from the start of the file (CR and NUL are not text):
  // the next line begins at `texto` and the buffer holds the text up to `limite`. A line feed at or
  // beyond it is only found after a refill, and a line too long for a refill is cut there.
  int64_t texto, limite;
  char cortada[TAMLINEAS + 1];  // the piece of a line that the old buffer cut
};

ficherolineas* abrelineas(const char* nombre);  // nullptr when the file cannot be opened or read
char* leelinealenta(ficherolineas* f);          // leelinea for whatever is not a whole line at hand
// The next line when it is the usual one: its line end read already, LF or CR LF and no other CR,
// within the old buffer; a search for the line feed finds it and a second one tells that no other CR
// stands before (two searches for one byte cost less than one for either of two). Else nullptr, and
// nothing has changed. The lines handed out before stay where they are, valid, as leelinea's slow way
// does not promise.
inline char* lineaamano(ficherolineas* f) {
  char* q = static_cast<char*>(std::memchr(f->p, '\n', static_cast<std::size_t>(f->fin - f->p)));
  if (!q) return nullptr;
  char* final = q > f->p && q[-1] == '\r' ? q - 1 : q;
  int64_t n = final - f->p;
  if (f->texto + n >= f->limite) return nullptr;
  if (std::memchr(f->p, '\r', static_cast<std::size_t>(n))) return nullptr;
  *final = '\0';
  char* linea = f->p;
  f->p = q + 1;
  f->texto += n + 1;
  f->largo = static_cast<int16_t>(n);
  return linea;
}
// The next line (and largo), or nullptr at the end or after a failed read; valid until the next call.
inline char* leelinea(ficherolineas* f) {
  char* linea = lineaamano(f);
  return linea ? linea : leelinealenta(f);
}
void cierralineas(ficherolineas* f);       // closes the file and frees the handle
bool errorlineas(const ficherolineas* f);  // whether a read failed: the lines stopped before the end
