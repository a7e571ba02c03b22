/*
 * Turns the lines of the TARIFAS and TIPOS sections into fixed tables and looks entries up in
 * them. A band line with a new identifier gives it the next position of listatarifas, and leetipo
 * then reads one step column for each of the ntar positions. Bands, or an NTAR setting, must
 * therefore come before the call types. An entry is filled in place and counted only once its line
 * has been accepted.
 */
#include "config/tarifas.h"

#include <cstring>
#include <iterator>

#include "config/config.h"

std::array<tarifarec, 100> bandas;
int16_t nbandas;
char listatarifas[10][5];
int16_t ntar;
std::array<tiporec, 20> tipos;
int16_t ntipos;
const char* const palabrasdia[8] = {"LU", "MA", "MI", "JU", "VI", "SA", "DO", "FE"};

// The list is cleared along with its count: NTAR can open positions that no band has named, and
// these must not show identifiers of an earlier configuration.
void reiniciatarifas() {
  bandas.fill(tarifarec{});
  nbandas = 0;
  std::memset(listatarifas, 0, sizeof listatarifas);
  ntar = 0;
  tipos.fill(tiporec{});
  ntipos = 0;
}

static void amayusculas(char* texto) {
  for (; *texto; ++texto) *texto = static_cast<char>(mayuscula(static_cast<unsigned char>(*texto)));
}

void leebanda(char* linea) {
  if (static_cast<std::size_t>(nbandas) >= bandas.size()) {
    errorconfig("ERROR en NIVARO.CFG: Demasiados apuntes de tarifas.\r\n%s\r\n", linea);
  }
  tarifarec& b = bandas[static_cast<std::size_t>(nbandas)];
  char dias[30];
  palabra(linea, dias, 29, 2);
  b.dias = diasbanda(dias);
  palabra(linea, b.inicio, sizeof b.inicio - 1, 3);
  palabra(linea, b.fin, sizeof b.fin - 1, 4);
  // Cut to four characters before the comparison, so "noche" and "noch" are the same tariff, NOCH.
  palabra(linea, b.tarifa, sizeof b.tarifa - 1, 1);
  amayusculas(b.tarifa);
  // This band is not counted in nbandas yet. Were it counted first, the search would find the band
  // itself and no identifier would ever enter the list.
  if (tarifanueva(b.tarifa)) {
    // A position past the list would give call types step columns they cannot hold.
    if (static_cast<std::size_t>(ntar) >= std::size(listatarifas)) {
      errorconfig("ERROR en NIVARO.CFG: Demasiadas tarifas.\r\n%s\r\n", linea);
    }
    copiatexto(listatarifas[ntar], b.tarifa);
    ++ntar;
  }
  if (!horavalida(b.inicio)) {
    errorconfig("ERROR en NIVARO.CFG: Hora de inicio de tarifa erronea.\r\n%s\r\n", linea);
  }
  if (!horavalida(b.fin)) {
    errorconfig("ERROR en NIVARO.CFG: Hora de fin de tarifa erronea.\r\n%s\r\n", linea);
  }
  ++nbandas;
  if (observadorconfig) observadorconfig->banda(dias, linea);
}

void leetipo(char* linea) {
  if (static_cast<std::size_t>(ntipos) >= tipos.size()) {
    errorconfig("ERROR en NIVARO.CFG: Demasiados tipos de llamada.\r\n%s\r\n", linea);
  }
  if (ntar == 0) {
    errorconfig("ERROR: No se ha definido el numero de tarifas.\r\n");
  }
  tiporec& t = tipos[static_cast<std::size_t>(ntipos)];
  palabra(linea, t.nombre, sizeof t.nombre - 1, 1);
  char dato[10];
  palabra(linea, dato, 9, 2);
  if (dato[0] == '\0') {
    errorconfig("ERROR: Datos no definidos para tipo de llamada: %s\r\n", t.nombre);
  }
  if (observadorconfig) observadorconfig->palabra(linea, 2, dato, false);
  t.fijo = leedecimal(dato);
  // A missing step column reads as 0.0: the pricing passes over that tariff for this call type.
  for (int p = 0; p < ntar; ++p) {
    // Word 1 is the name and word 2 the fixed charge, so tariff position 0 is word 3.
    palabra(linea, dato, 9, p + 3);
    if (observadorconfig) observadorconfig->palabra(linea, p + 3, dato, false);
    t.pasos[p] = leedecimal(dato);
  }
  ++ntipos;
  if (observadorconfig) observadorconfig->tipo(linea);
}

int buscatipo(const char* texto) {
  char nombre[20];
  // Cut to 19 characters just as leetipo cuts the stored name, so a longer name still matches.
  palabra(texto, nombre, sizeof nombre - 1, 1);
  for (int i = 0; i < ntipos; ++i)
    if (std::strcmp(tipos[static_cast<std::size_t>(i)].nombre, nombre) == 0) return i;
  return -1;
}

uint8_t diasbanda(const char* texto) {
  char dia[30];
  copiatexto(dia, texto);
  amayusculas(dia);
  // Two letters decide, and the rest of the word is ignored: "FE-DO" is the holidays alone.
  if (std::strncmp(dia, palabrasdia[7], 2) == 0) return 0x80;
  int i = 0;
  while (i < 7 && std::strncmp(dia, palabrasdia[i], 2) != 0) ++i;
  uint8_t dias = 0;
  if (i < 7) dias = static_cast<uint8_t>(1u << i);
  // LU-VI sets bits 0 to 4, 0x1F; VI-LU never meets LU and gives 0x70. With an unknown first day i
  // is already 7, so no bit is set.
  if (const char* guion = std::strchr(dia, '-')) {
    // Forward within one week: an end name that is no day name runs the range to DO.
    for (; i < 7; ++i) {
      dias = static_cast<uint8_t>(dias | (1u << i));
      if (std::strcmp(palabrasdia[i], guion + 1) == 0) break;
    }
  }
  return dias;
}

// Missing parts read as 0, so an empty text passes. Both limits are included, which lets a band
// end at 24:00.
int horavalida(const char* texto) {
  char hora[3], minuto[3] = "";
  copiatexto(hora, texto);
  // The separator is not looked at; the minute is what the fourth and fifth characters hold.
  if (std::strlen(texto) >= 4) copiatexto(minuto, texto + 3);
  int h = leeentero(hora), m = leeentero(minuto);
  return h >= 0 && h <= 24 && m >= 0 && m <= 60;
}

// Asks the stored bands, not the list: an identifier hidden by a lower NTAR is still known and
// gets no second position.
int tarifanueva(const char* id) {
  for (int i = 0; i < nbandas; ++i)
    if (std::strcmp(bandas[static_cast<std::size_t>(i)].tarifa, id) == 0) return 0;
  return 1;
}

int indicetarifa(const char* id) {
  for (int i = 0; i < ntar && static_cast<std::size_t>(i) < std::size(listatarifas); ++i)
    if (std::strcmp(listatarifas[i], id) == 0) return i;
  return -1;
}
