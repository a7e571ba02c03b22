// lineas.h: a text file delivered one line at a time through one fixed buffer of 4096 bytes.
// Lines are handed out in place, without their line end, valid until the next leelinea on the handle.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TAMLINEAS = 4096;

struct textocrudo;  // the text-mode layer under the buffer: drops CR and NUL, stops at Ctrl-Z

struct ficherolineas {
  int16_t manejador;          // the file, opened read-only
  char* inicio;               // the first byte of buffer
  char* posicion;             // the first buffered byte not yet handed out
  char buffer[TAMLINEAS + 1]; // file data, always followed by a NUL that ends the buffered data
  textocrudo* crudo;
  int16_t largo;              // the length of the line handed out last, so that no caller counts it
};

ficherolineas* abrelineas(const char* nombre);  // nullptr when the file cannot be opened or read
char* leelinea(ficherolineas* f);               // the next line (and largo), or nullptr at the end or on an error
void cierralineas(ficherolineas* f);            // closes the file and frees the handle

// The plain copy under the text mode: s to d up to the first byte below 0x1B (where CR, NUL, Ctrl-Z
// and the line feed fall), at most n bytes; returns how many. It may also copy some of the bytes
// after them, never beyond d[n - 1]. The portable one is what the other does where the processor
// has no vector instructions of its own.
std::size_t copiallano(char* d, const char* s, std::size_t n);
std::size_t copiallanoportable(char* d, const char* s, std::size_t n);
