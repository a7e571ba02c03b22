#include "config/directorio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "config/config.h"
#include "platform/comunes.h"
#include "platform/lineas.h"

std::array<bbsrec*, 500> directorio;
int16_t nbbs;
std::array<festivorec, 100> festivos;
int16_t nfestivos;

void leebbs(char* linea) {
  // The directory is full at 500; the log pass cannot add an entry either, so refuse the file.
  if (static_cast<std::size_t>(nbbs) >= directorio.size()) {
    errorconfig("ERROR en NIVARO.CFG: Demasiadas BBS.\r\n%s\r\n", linea);
  }
  // Name and group are taken apart on a copy, so an error shows the line as it was written.
  char nombre[TAMLINEAS + 1];
  copiatexto(nombre, linea);
  char grupo = 0;
  if (char* coma = std::strchr(nombre, ',')) {
    *coma = '\0';
    char* resto = coma + 1;
    quitaizq(resto);
    quitader(resto);
    grupo = resto[0];
  }
  quitaizq(nombre);
  quitader(nombre);
  if (std::strlen(nombre) >= sizeof bbsrec::nombre) {
    errorconfig("ERROR en NIVARO.CFG: Nombre de BBS demasiado largo.\r\n%s\r\n", linea);
  }
  bbsrec* b = new (std::nothrow) bbsrec{};
  if (!b) {
    errorconfig("ERROR: Memoria insuficiente leyendo BBSs.\r\n%s\r\n", linea);
  }
  copiatexto(b->nombre, nombre);
  b->tipo = tipoactual;
  b->grupo = grupo;
  directorio[static_cast<std::size_t>(nbbs)] = b;
  ++nbbs;
  if (observadorconfig) observadorconfig->bbs(b, linea);
}


void leefestivo(char* linea) {
  quitader(linea);
  quitaizq(linea);
  int i = 0;
  int mes = 0;
  for (; i < 3 && esdigito(linea[i]); ++i) mes = mes * 10 + (linea[i] - '0');
  if (linea[i] != '\0') ++i;  // the separator between month and year, whatever it is
  int anio = 0;
  for (; i < 6 && esdigito(linea[i]); ++i) anio = anio * 10 + (linea[i] - '0');
  // Past 100 holidays the rest of this line and all later ones are dropped, told only to the check.
  bool condias = false;
  for (int n = 2;; ++n) {
    char dia[3];
    palabra(linea, dia, 2, n);
    if (dia[0] == '\0') break;
    condias = true;
    bool cabe = static_cast<std::size_t>(nfestivos) < festivos.size();
    if (observadorconfig) observadorconfig->diafestivo(linea, n, dia, cabe);
    if (!cabe) break;
    festivorec& f = festivos[static_cast<std::size_t>(nfestivos)];
    f.anio = static_cast<int16_t>(anio);
    f.dia = static_cast<uint8_t>(leeentero(dia));
    f.mes = static_cast<uint8_t>(mes);
    ++nfestivos;
  }
  if (observadorconfig) observadorconfig->festivo(mes, anio, linea, i, condias);
}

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
