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
