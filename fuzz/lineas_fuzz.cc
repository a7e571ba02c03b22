// The line reader on any bytes: no line longer than the buffer, every byte of text delivered once, the
// very lines of the plain model of the buffer, and the file closed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/lineas.h"
#include "testing/entorno.h"
#include "testing/modelolineas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  entornoprueba e;
  e.fs.maximolectura = n > 0 ? 1 + datos[0] * 37 : 0;  // odd read sizes from the operating system
  std::string contenido(reinterpret_cast<const char*>(datos), n);
  e.fs.ficheros["F.LOG"] = contenido;
  ficherolineas* f = abrelineas("F.LOG");
  if (!f) std::abort();
  std::size_t entregados = 0;
  std::vector<std::string> lineas;
  while (char* l = leelinea(f)) {
    std::size_t largo = std::strlen(l);
    if (largo > TAMLINEAS || largo != static_cast<std::size_t>(f->largo)) std::abort();
    entregados += largo;
    lineas.emplace_back(l);
  }
  if (lineas != lineasesperadas(contenido)) std::abort();
  cierralineas(f);
  if (e.fs.abiertosahora() != 0) std::abort();
  // What text mode keeps: everything before a Ctrl-Z but CR, NUL and the line feeds themselves.
  std::size_t esperados = 0;
  for (char c : contenido) {
    if (c == '\x1a') break;
    if (c != '\r' && c != '\0' && c != '\n') ++esperados;
  }
  if (entregados != esperados) std::abort();
  return 0;
}
