// The entry point: the Linux seam set up, then the run.
#include <cstdlib>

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
  vista = eligepresentador(&consolareal);
  consolareal.vista = vista;
  dosreal.vista = vista;
  pantalla = &consolareal;
  sistema = &dosreal;
  tareas = &multitareareal;
  std::atexit(finvista);  // registered first, so it runs last: the final frame shows everything
  return nivaro(argc, argv);
}
