#include "log/log.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "driver/driver.h"
#include "platform/platform.h"

fecharec fechaactual;

void reinicialog() { fechaactual = fecharec{}; }

// The text from column n, or nullptr when the line ends before it: columns past the end of a short
// line hold whatever an earlier line left in the reader's buffer.
static const char* columna(const char* linea, int n) {
  for (int i = 0; i < n; ++i)
    if (linea[i] == '\0') return nullptr;
  return linea + n;
}

// The characters of texto stand in the line from column n.
static bool hayen(const char* linea, int n, const char* texto) {
  const char* p = columna(linea, n);
  if (!p) return false;
  for (; *texto; ++p, ++texto)
    if (*p != *texto) return false;  // the end of the line differs from any character
  return true;
}

// Up to `n` characters from column `desde`, fewer where the line ends; destino holds n + 1.
static void trozo(const char* linea, int desde, int n, char* destino) {
  const char* p = columna(linea, desde);
  int i = 0;
  for (; p && i < n && p[i]; ++i) destino[i] = p[i];
  destino[i] = '\0';
}

int16_t diasemana(const char* linea) {
  static const char* const dias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int16_t i = 0; i < 7; ++i)
    if (hayen(linea, 12, dias[i])) return i;
  return -1;
}

void leefecha(const char* linea, char* fecha) {
  static const char* const nombres[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int mes = 0;
  while (mes < 12 && !hayen(linea, 19, nombres[mes])) ++mes;
  if (mes == 12) {
    muestraerror("ERROR en formato de fecha:\r\n%-74.74s\r\n", linea);
    sistema->termina(1);
  }
  char dia[3], anio[3];
  trozo(linea, 16, 2, dia);
  trozo(linea, 23, 2, anio);
  std::snprintf(fecha, 9, "%2.2s/%2.2d/%2.2s", dia, mes + 1, anio);
  fechaactual.dia = static_cast<uint8_t>(leeentero(dia));
  fechaactual.mes = static_cast<uint8_t>(mes + 1);
  fechaactual.anio = leeentero(anio);
}

int comparafecha(const char* a, const char* b) {
  static const int orden[] = {6, 7, 3, 4, 0, 1};  // year, month, day
  for (int i : orden) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x - y;
  }
  return 0;
}

// Seconds of the day of a stamp HH:MM:SS; missing parts count 0.
static int64_t segundosdia(const char* sello) {
  int64_t partes[3] = {0, 0, 0};
  const char* p = sello;
  for (int i = 0; i < 3 && p; ++i) {
    partes[i] = leelargo(p);
    p = std::strchr(p, ':');
    if (p) ++p;
  }
  return partes[0] * 3600 + partes[1] * 60 + partes[2];
}

void tiempoconexion(char* destino, const char* inicio, const char* fin) {
  // Held in 32 bits, so that a connection of hours does not wrap into a negative time.
  int32_t diferencia = static_cast<int32_t>(segundosdia(fin) - segundosdia(inicio));
  if (diferencia < 0) diferencia += 86400;  // the connection ran past midnight
  std::snprintf(destino, 16, "%2.2d:%2.2d", diferencia / 60, diferencia % 60);
}
