// tarifas.h: the tariff bands of the TARIFAS section, the tariff list that ties band identifiers to
// step columns, and the call types of the TIPOS section.
#pragma once

#include <array>
#include <cstdint>

struct tarifarec {
  uint8_t dias;     // bit 0 LU ... bit 6 DO, bit 7 (0x80) FE, the holidays
  char inicio[6];   // start time as written, normally HH:MM
  char fin[6];      // end time as written
  char tarifa[5];   // tariff identifier, upper case
};
extern std::array<tarifarec, 100> bandas;  // in file order
extern int16_t nbandas;

extern char listatarifas[10][5];  // an identifier's position is its step column in every call type
extern int16_t ntar;              // positions in use, and where the next new identifier goes

struct tiporec {
  char nombre[20];  // case kept
  float fijo;       // fixed charge per call
  float pasos[11];  // seconds of one metering step by tariff position; only the first ntar are read
};
extern std::array<tiporec, 20> tipos;
extern int16_t ntipos;

void leebanda(char* linea);            // one TARIFAS line; ends the program on an error
void leetipo(char* linea);             // one TIPOS line; ends the program on an error
int buscatipo(const char* texto);      // index in tipos of the type named by the first word, or -1
// The day words of a day set, LU to DO and then FE (the holidays), each at the position of its bit.
extern const char* const palabrasdia[8];
uint8_t diasbanda(const char* texto);  // the day set of a day-set word
int horavalida(const char* texto);     // 1 when the text is an acceptable time
int tarifanueva(const char* id);       // 1 when no stored band has this identifier
int indicetarifa(const char* id);      // position among the first ntar of listatarifas, or -1

void reiniciatarifas();
