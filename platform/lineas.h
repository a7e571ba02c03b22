// lineas.h: a text file delivered one line at a time, in place and without its line end, cut exactly
// where the old reader cut it with its one buffer of 4096 bytes refilled in whole multiples of 512.
// The file is read in large blocks; the C library finds the line feeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int TAMLINEAS = 4096;       // the old reader's buffer: no line handed out is longer
constexpr int TAMBLOQUE = 1 << 20;    // what one read of the file asks for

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
// within the old buffer; one search finds it, the NUL at fin stopping the search. Else nullptr, and
// nothing has changed. The lines handed out before stay where they are, valid, as leelinea's slow way
// does not promise.
inline char* lineaamano(ficherolineas* f) {
  char* final = f->p + std::strcspn(f->p, "\r\n");
  char* q = final;  // the line feed
  if (*q == '\r') ++q;
  if (*q != '\n') return nullptr;
  int64_t n = final - f->p;
  if (f->texto + n >= f->limite) return nullptr;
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
