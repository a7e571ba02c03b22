#include "testing/nodos.h"

#include "config/config.h"
#include "config/directorio.h"

int leeconfigprueba(entornoprueba& e, const std::string& texto) {
  e.fs.ficheros["NIVARO.CFG"] = texto;
  return e.codigosalida([] { leeconfig(); });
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
