// The entry point: the Linux seam set up, then the run, which ends through the seam whatever its end.
#include <cstdio>

#include "cmdline/cmdline.h"
#include "driver/driver.h"
#include "platform/linux.h"
#include "screen/salida.h"

namespace {
consolavirtual consolareal;
doslinux dosreal;
presentadorplano planocomprobacion;  // -Comprueba writes plain text to stdout, whatever stdout is
multitarealinux multitareareal;
}  // namespace

int main(int argc, char** argv) {
  // Asked before the presenter takes the terminal: plain text, and a failed write is no success.
  if (const char* texto = textoinformativo(argc, argv))
    return std::fputs(texto, stdout) < 0 || std::fflush(stdout) != 0 ? CODIGOERROR : 0;
  presentador* vista = pidecomprobacion(argc, argv) ? &planocomprobacion : eligepresentador(&consolareal);
  consolareal.vista = vista;
  dosreal.vista = vista;
  pantalla = &consolareal;
  sistema = &dosreal;
  tareas = &multitareareal;
  int codigo = nivaro(argc, argv);
  // The check's text is all it is run for: when stdout did not take it, that is no success.
  if (vista == &planocomprobacion) {
    planocomprobacion.final();
    if (std::ferror(stdout)) codigo = CODIGOERROR;
  }
  sistema->termina(codigo);
}
