// The configuration reader on a whole NIVARO.CFG of any bytes: it takes the file or stops at a line
// with a message and the error code, 2; the tables it fills stay within their capacities and the
// directory comes out sorted.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "fuzz/ejecucion.h"
#include "screen/salida.h"

// Taking the array by reference makes N its declared capacity, so memchr looks at no byte beyond
// the setting; a strlen on a text left without a NUL would read on into whatever follows it.
template <std::size_t N>
static void compruebatexto(const char (&texto)[N]) {
  if (std::memchr(texto, '\0', N) == nullptr) fallo("a text setting has no NUL within its capacity");
}

// Runs inside the isolated run, straight after leeconfig, because ejecutaaislado resets the
// modules before it returns and the tables must be seen as the reader left them.
static void compruebatablas() {
  compruebatexto(DIRECCI);
  compruebatexto(SYSOP);
  compruebatexto(SISTEMA);
  compruebatexto(COSTES);
  compruebatexto(COSTE_BBS);
  compruebatexto(COSTE_MES);
  compruebatexto(COSTE_GRP);
  compruebatexto(LOG);
  compruebatexto(AREA);
  compruebatexto(NETMAIL);
  // The counts are proved before the loop below uses nbbs as its bound and ntipos as the limit for
  // each entry's call type.
  if (nbbs < 0 || static_cast<std::size_t>(nbbs) > directorio.size()) fallo("directory count out of range");
  if (nbandas < 0 || static_cast<std::size_t>(nbandas) > bandas.size()) fallo("band count out of range");
  if (ntipos < 0 || static_cast<std::size_t>(ntipos) > tipos.size()) fallo("call type count out of range");
  if (nfestivos < 0 || static_cast<std::size_t>(nfestivos) > festivos.size()) fallo("holiday count out of range");
  if (ntar < 0 || ntar > 10) fallo("tariff count out of range");
  for (int i = 0; i < nbbs; ++i) {
    const bbsrec* b = directorio[static_cast<std::size_t>(i)];
    if (!b) fallo("a directory entry in use is missing");
    compruebatexto(b->nombre);
    if (b->tipo < 0 || b->tipo >= ntipos) fallo("a BBS entry names a call type that does not exist");
    // Equal neighbours pass, since only a positive result is out of order. The previous entry was
    // found to be present in the turn before.
    if (i > 0 && comparabbs(directorio[static_cast<std::size_t>(i - 1)]->nombre, b->nombre) > 0)
      fallo("the directory is not sorted");
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  entornoprueba e;
  // The length is given, so NUL bytes in the input stay part of the file.
  e.fs.ficheros["NIVARO.CFG"].assign(reinterpret_cast<const char*>(datos), n);
  int codigo = ejecutaaislado(e, [] {
    leeconfig();
    compruebatablas();
  });
  // Here -1 means that leeconfig returned and the tables passed; a failed check aborts and never
  // gets this far.
  if (codigo != -1 && codigo != CODIGOERROR) fallo("the configuration ended with another code than the error's");
  if (codigo == CODIGOERROR && e.vista.error.empty()) fallo("the configuration stopped without a message");
  return 0;
}
