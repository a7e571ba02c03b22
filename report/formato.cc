#include "report/formato.h"

#include <cmath>
#include <cstdio>

int cifrasnumero(char* destino, bool negativo, uint64_t v, int decimales) {
  char cifras[24];
  int n = 0;
  do {
    cifras[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
    if (n == decimales) cifras[n++] = '.';
  } while (v != 0 || n <= decimales + (decimales > 0 ? 1 : 0));
  int k = 0;
  if (negativo) destino[k++] = '-';
  while (n > 0) destino[k++] = cifras[--n];
  return k;
}

bool centimosde(double valor, uint64_t* centimos) {
  double a = std::fabs(valor);
  if (!(a < TOPECENTIMOS)) return false;
  // a = m * 2^-s with m an integer of at most 53 bits, so a * 100 = (m * 100) >> s, and what is
  // shifted out decides the rounding.
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  int exponente = static_cast<int>(bits >> 52);  // biased; 0 for subnormals and zero
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (exponente != 0) m |= uint64_t{1} << 52;
  int s = 1075 - (exponente != 0 ? exponente : 1);  // above 3, since a < 1e15 < 2^50
  uint64_t cien = m * 100;                           // below 2^60
  *centimos = 0;
  if (s < 64) {
    *centimos = cien >> s;
    uint64_t resto = cien & ((uint64_t{1} << s) - 1), mitad = uint64_t{1} << (s - 1);
    if (resto > mitad || (resto == mitad && (*centimos & 1))) ++*centimos;
  }  // else below 2^-4: 0.00
  return true;
}

textoimporte importecentimos(int64_t centimos, int ancho) {
  bool negativo = centimos < 0;
  uint64_t v = negativo ? 0 - static_cast<uint64_t>(centimos) : static_cast<uint64_t>(centimos);
  char cifras[24];
  int n = cifrasnumero(cifras, negativo, v, 2);
  textoimporte t;
  std::snprintf(t.texto, sizeof t.texto, "%*.*s", ancho, n, cifras);
  return t;
}

char* ponimportelargo(char* p, double valor, int ancho) {
  char largo[400];  // infinities, NaN and amounts no call reaches: the C library's own digits
  int n = std::snprintf(largo, sizeof largo, "%*.2f", ancho, valor);
  std::memcpy(p, largo, static_cast<std::size_t>(n));
  return p + n;
}
