/*
 * Holds the three global interface pointers, null until set, and reads message numbers from file
 * names.
 */
#include "platform/platform.h"

#include "platform/comunes.h"

consola* pantalla = nullptr;
dos* sistema = nullptr;
multitarea* tareas = nullptr;

int64_t numeromensaje(const char* nombre) {
  const char* p = nombre;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negativo = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int64_t n = 0;
  // Stops growing before n * 10 could overflow.
  for (; esdigito(*p); ++p) n = n > (INT64_MAX - 9) / 10 ? INT64_MAX : n * 10 + (*p - '0');
  return negativo ? -n : n;
}
