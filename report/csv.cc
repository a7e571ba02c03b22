/*
 * Builds the CSV text of one call by appending field after field to a string the caller owns.
 * Nothing here clears that string, so the caller must empty it before reusing it for another row.
 * filacsv fixes the column order, which has to match cabeceracsv, and passes its values through
 * campocsv for separators, quoting and code page conversion.
 */
#include "report/csv.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "report/datos.h"
#include "report/formato.h"

const char cabeceracsv[] =
    "fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada\r\n";

void campocsv(std::string& fila, const char* valor, bool texto, bool primero) {
  if (!primero) fila += ',';
  const char* p = valor;
  bool comillas = false;
  for (; *p; ++p)
    if (*p == ',' || *p == '"' || *p == '\r' || *p == '\n') comillas = true;
  if (comillas) fila += '"';
  // strchr also finds the terminator of its list, so without the second test an empty value would
  // come out as a lone '. The guard goes after the opening quote and so stays inside the field.
  if (texto && std::strchr("=+-@\t\r", valor[0]) && valor[0] != '\0') fila += '\'';
  for (p = valor; *p; ++p) {
    if (*p == '"') fila += '"';
    cp437autf8(static_cast<unsigned char>(*p), fila);
  }
  if (comillas) fila += '"';
}

static void numerocsv(std::string& fila, long long valor) {
  char texto[24];
  std::snprintf(texto, sizeof texto, "%lld", valor);
  campocsv(fila, texto, false);
}

void filacsv(std::string& fila, const llamadadatos& ll) {
  int dia, mes, anio;
  char fecha[16];
  bool iso = fechanumeros(ll.fecha, &dia, &mes, &anio);
  if (iso) std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", anio, mes, dia);
  campocsv(fila, iso ? fecha : ll.fecha, !iso, true);  // a date the log spelt otherwise goes as it is
  campocsv(fila, ll.hora, true);
  campocsv(fila, ll.nombre, true);
  campocsv(fila, ll.direccion, true);
  char grupo[2] = {ll.grupo, '\0'};
  campocsv(fila, grupo, true);
  // A null coste marks the call as unpriced; tipo and tarifa are then null too and must not reach
  // campocsv.
  bool listada = ll.coste != nullptr;
  campocsv(fila, listada ? ll.tipo : "", true);
  campocsv(fila, listada ? ll.tarifa : "", true);
  if (listada) {
    numerocsv(fila, ll.segundos);
    numerocsv(fila, ll.pasos);
    // The amount exactly as the call line prints it, without the blanks that pad its column.
    char importe[400];
    char* fin = ponimporte<7>(importe, *ll.coste);
    *fin = '\0';
    const char* p = importe;
    while (*p == ' ') ++p;
    campocsv(fila, p, false);
  } else {
    // Stands for segundos, pasos and importe, so that the row keeps its 13 columns.
    fila += ",,,";
  }
  numerocsv(fila, ll.recibidos);
  numerocsv(fila, ll.enviados);
  campocsv(fila, listada ? "si" : "no", false);
  fila += "\r\n";
}
