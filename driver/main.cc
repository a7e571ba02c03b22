// The entry point: the Linux seam set up, then the run.
#include <cstdio>
#include <cstdlib>

#include "cmdline/cmdline.h"
#include "driver/driver.h"
#include "platform/linux.h"

namespace {
consolavirtual consolareal;
doslinux dosreal;
multitarealinux multitareareal;
presentador* vista = nullptr;
void finvista() { vista->final(); }
}  // namespace

int main(int argc, char** argv) {
  // Asked before the presenter takes the terminal: plain text, and a failed write is not a success.
  if (const char* texto = textoinformativo(argc, argv))
    return std::fputs(texto, stdout) < 0 || std::fflush(stdout) != 0;
  vista = eligepresentador(&consolareal);
  consolareal.vista = vista;
  dosreal.vista = vista;
  pantalla = &consolareal;
  sistema = &dosreal;
  tareas = &multitareareal;
  std::atexit(finvista);  // registered first, so it runs last: the final frame shows everything
  return nivaro(argc, argv);
}
