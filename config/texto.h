// texto.h: the small text routines of the configuration, shared with the log pass and the work file:
// fixed arrays, blanks, words and the decimal readers of the old runtime.
#pragma once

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

inline bool esblanco(char c) { return c == ' ' || c == '\t'; }  // the only blanks of the program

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
