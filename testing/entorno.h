// entorno.h: the fixture of a test of the program's own code. A test builds one `entornoprueba`,
// which installs a fresh virtual screen, an in-memory file system and a multitasker fake, and puts
// every module's state back to its start values.
#pragma once

#include <functional>
#include <string>

#include "platform/celdas.h"
#include "platform/testing.h"

struct entornoprueba {
  consolavirtual con;
  dosfalso fs;
  multitareafalsa dv;
  presentadorprueba vista;

  entornoprueba();
  ~entornoprueba();
  // Runs fn as the program would run: returns the code given to termina(), or -1 when fn returned;
  // either way the exit handlers have run.
  int codigosalida(const std::function<void()>& fn);
  std::string fila(int n) const { return con.fila(n); }
};

// Puts the state of every module back to what it is when the program starts, the files a run has
// begun and not put in place included (their temporaries are removed).
void reiniciatodo();
