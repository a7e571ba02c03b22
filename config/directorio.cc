#include "config/directorio.h"

#include <algorithm>

#include "config/config.h"

std::array<bbsrec*, 500> directorio;
int16_t nbbs;
std::array<festivorec, 100> festivos;
int16_t nfestivos;

int comparabbs(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x && *y; ++x, ++y)
    if (mayuscula(*x) != mayuscula(*y)) return mayuscula(*x) - mayuscula(*y);
  return mayuscula(*x) - mayuscula(*y);
}

void ordenadirectorio() {
  std::sort(directorio.begin(), directorio.begin() + nbbs,
            [](const bbsrec* a, const bbsrec* b) { return comparabbs(a->nombre, b->nombre) < 0; });
}

void reiniciadirectorio() {
  for (int i = 0; i < nbbs; ++i) delete directorio[static_cast<std::size_t>(i)];
  directorio.fill(nullptr);
  nbbs = 0;
  nfestivos = 0;
}
