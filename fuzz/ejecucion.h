// ejecucion.h: what the fuzz targets share: one run of a piece of the program on the test doubles,
// checked for files left open, then every module reset so that LeakSanitizer sees all freed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/flujo.h"
#include "testing/entorno.h"

// A finding: the reason on stderr, then the abort that libFuzzer reports as a crash.
[[noreturn]] inline void fallo(const char* motivo) {
  std::fprintf(stderr, "fuzz: %s\n", motivo);
  std::abort();
}

// Runs fn as the program runs and returns the exit code, -1 when fn returned.
// A run that returns has closed every file it opened itself, before the end of the program flushes
// anything. A run stopped by an error leaves the end of the program to close its streams and the
// module reset to close the line reader it was reading; nothing else may stay open.
inline int ejecutaaislado(entornoprueba& e, const std::function<void()>& fn) {
  int codigo = -1;
  try {
    fn();
    if (e.fs.abiertosahora() != 0) fallo("a complete run left a file open");
    e.fs.ejecutamanejadores();
  } catch (const salidaprueba& s) {
    codigo = s.codigo;
  }
  cierraflujos();
  reiniciatodo();
  if (e.fs.abiertosahora() != 0) fallo("a file is left open that nothing closes");
  return codigo;
}
