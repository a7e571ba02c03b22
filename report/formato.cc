#include "report/formato.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

static char* blancos(char* p, int n) {
  if (n <= 0) return p;
  std::memset(p, ' ', static_cast<std::size_t>(n));
  return p + n;
}

static char* copia(char* p, const char* texto, std::size_t n) {
  std::memcpy(p, texto, n);
  return p + n;
}

char* ponderecha(char* p, const char* texto, int ancho) {
  std::size_t n = std::strlen(texto);
  p = blancos(p, ancho - static_cast<int>(n));
  return copia(p, texto, n);
}

char* ponizquierdacorta(char* p, const char* texto, int ancho) {
  std::size_t n = strnlen(texto, static_cast<std::size_t>(ancho));
  p = copia(p, texto, n);
  return blancos(p, ancho - static_cast<int>(n));
}

char* ponderechacorta(char* p, const char* texto, int ancho) {
  std::size_t n = strnlen(texto, static_cast<std::size_t>(ancho));
  p = blancos(p, ancho - static_cast<int>(n));
  return copia(p, texto, n);
}

// The digits of v, right-aligned in ancho with the sign before them.
static char* ponnumero(char* p, bool negativo, uint64_t v, int ancho, int decimales) {
  char cifras[24];
  int n = 0;
  do {
    cifras[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
    if (n == decimales) cifras[n++] = '.';
  } while (v != 0 || n <= decimales + (decimales > 0 ? 1 : 0));
  p = blancos(p, ancho - n - (negativo ? 1 : 0));
  if (negativo) *p++ = '-';
  while (n > 0) *p++ = cifras[--n];
  return p;
}

char* ponlargo(char* p, long valor, int ancho) {
  // The magnitude in unsigned arithmetic: the most negative long has no positive twin.
  uint64_t v = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  return ponnumero(p, valor < 0, v, ancho, 0);
}

char* ponimporte(char* p, double valor, int ancho) {
  double a = std::fabs(valor);
  if (!(a < 1e15)) {  // infinities, NaN and amounts no call reaches: the C library's own digits
    char largo[400];
    int n = std::snprintf(largo, sizeof largo, "%*.2f", ancho, valor);
    return copia(p, largo, static_cast<std::size_t>(n));
  }
  // The hundredths rounded from the exact binary value, as printf does: a = m * 2^-s with m a
  // 53-bit integer, so a * 100 = (m * 100) >> s, and what is shifted out decides the rounding.
  uint64_t centimos = 0;
  if (a != 0) {
    int exponente;
    double f = std::frexp(a, &exponente);  // a = f * 2^exponente, f in [0.5, 1)
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    int s = 53 - exponente;  // above 3, since a < 1e15 < 2^50
    uint64_t cien = m * 100;  // below 2^60
    if (s < 64) {
      centimos = cien >> s;
      uint64_t resto = cien & ((uint64_t{1} << s) - 1), mitad = uint64_t{1} << (s - 1);
      if (resto > mitad || (resto == mitad && (centimos & 1))) ++centimos;
    }  // else below 2^-4: 0.00
  }
  return ponnumero(p, std::signbit(valor), centimos, ancho, 2);
}
