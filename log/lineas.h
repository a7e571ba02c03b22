// lineas.h: a text file delivered one line at a time through one fixed buffer of 4096 bytes.
// Lines are handed out in place, without their line end, valid until the next leelinea on the handle;
// a file read ahead by a thread of its own hands out the very same lines, copied out of that buffer.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TAMLINEAS = 4096;

struct textocrudo;     // the text-mode layer under the buffer: drops CR and NUL, stops at Ctrl-Z
struct lineasdelante;  // the lines of a file read ahead on a thread of its own

struct ficherolineas {
  int16_t manejador;          // the file, opened read-only
  char* inicio;               // the first byte of buffer
  char* posicion;             // the first buffered byte not yet handed out
  char buffer[TAMLINEAS + 1]; // file data, always followed by a NUL that ends the buffered data
  textocrudo* crudo;
  int16_t largo;              // the length of the line handed out last, so that no caller counts it
  // Where the line feeds of the buffered data fall, noted as the text came in: saltos[primero] to
  // saltos[nsaltos - 1] are the offsets in buffer of those not handed out yet, in order.
  uint16_t saltos[TAMLINEAS];
  int16_t primero, nsaltos;
  // A file read ahead: its lines come already made in a block of the reading thread, their texts
  // one after another from lista, each with its NUL, and their lengths from largos to finlargos.
  lineasdelante* delante;
  char* lista;
  const uint16_t* largos;
  const uint16_t* finlargos;
};

ficherolineas* abrelineas(const char* nombre);  // nullptr when the file cannot be opened or read
char* leelinearelleno(ficherolineas* f);        // leelinea when no line feed is left in the buffer
// The next line (and largo), or nullptr at the end or on an error. A line made ahead, or whose line
// feed is in the buffer, is handed out here; the text layer has dropped every CR, so the line feed
// ends the line.
inline char* leelinea(ficherolineas* f) {
  if (f->largos < f->finlargos) {
    char* linea = f->lista;
    uint16_t n = *f->largos++;
    f->largo = static_cast<int16_t>(n);
    f->lista = linea + n + 1;
    return linea;
  }
  if (f->primero == f->nsaltos) return leelinearelleno(f);
  char* inicio = f->posicion;
  char* p = f->inicio + f->saltos[f->primero++];
  *p = '\0';
  f->largo = static_cast<int16_t>(p - inicio);
  f->posicion = p + 1;
  return inicio;
}
void cierralineas(ficherolineas* f);  // closes the file and frees the handle
bool errorlineas(const ficherolineas* f);  // whether a read failed: the lines stopped before the end

// The plain copy under the text mode: s to d up to the first byte below 0x1B (where CR, NUL, Ctrl-Z
// and the line feed fall), at most n bytes; returns how many. It may also copy some of the bytes
// after them, never beyond d[n - 1]. The portable one is what the other does where the processor
// has no vector instructions of its own.
std::size_t copiallano(char* d, const char* s, std::size_t n);
std::size_t copiallanoportable(char* d, const char* s, std::size_t n);
