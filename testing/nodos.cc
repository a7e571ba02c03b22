/*
 * Prepares node data through the program's own configuration reader and cuts stored messages down
 * to their text for comparison.
 */
#include "testing/nodos.h"

#include "config/config.h"
#include "config/directorio.h"
#include "cost/cost.h"

int leeconfigprueba(entornoprueba& e, const std::string& texto) {
  e.fs.ficheros["NIVARO.CFG"] = texto;
  // When leeconfig ends the program, iniciacost is skipped and the exit code is returned; -1 means
  // both finished.
  return e.codigosalida([] {
    leeconfig();
    iniciacost();
  });
}

bbsrec* nodominimo(entornoprueba& e) {
  leeconfigprueba(e,
                  "LOG FD.LOG\n"
                  "PRECIOPASO 10\n"
                  "TARIFAS\n"
                  "A LU-DO 00:00 23:59\n"
                  "+FINTARIFAS\n"
                  "TIPOS\n"
                  "Local 1 60\n"
                  "+FINTIPOS\n"
                  "-Local\n"
                  "Club\n");
  return directorio[0];
}

std::string textomensaje(const std::string& mensaje) {
  if (mensaje.size() < 190) return "";
  std::size_t p = 190;
  // Skips only the leading control lines: after an opening AREA line, they stay in the result.
  while (p < mensaje.size() && mensaje[p] == '\x01') {
    std::size_t fin = mensaje.find('\n', p);
    p = fin == std::string::npos ? mensaje.size() : fin + 1;
  }
  return mensaje.substr(p);
}
