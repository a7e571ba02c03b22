// The entry point: the Linux seam set up, then the run, which ends through the seam whatever its end.
#include "driver/driver.h"
#include "platform/linux.h"

namespace {
consolavirtual consolareal;
doslinux dosreal;
multitarealinux multitareareal;
}  // namespace

int main(int argc, char** argv) {
  presentador* vista = eligepresentador(&consolareal);
  consolareal.vista = vista;
  dosreal.vista = vista;
  pantalla = &consolareal;
  sistema = &dosreal;
  tareas = &multitareareal;
  sistema->termina(nivaro(argc, argv));
}
