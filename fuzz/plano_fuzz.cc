// Plain mode on any text: pieces of ordinary text, error lines and decoration in any order, of any
// length and bytes. What reaches stdout and stderr is, byte for byte, the UTF-8 of each piece of its
// kind with CR dropped, the line feed kept and every other byte as the character the PC screen shows
// for it, and nothing is ever written past a buffer.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux.h"
#include "testing/programa.h"

// The conversion one byte at a time, as plain mode is meant to do it.
static std::string modelo(const std::string& texto) {
  std::string s;
  for (char c : texto) {
    if (c == '\n')
      s += c;
    else if (c != '\r')
      glifocp437(static_cast<unsigned char>(c), s);
  }
  return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0) return 0;
  static std::FILE* normal = std::tmpfile();
  static std::FILE* errores = std::tmpfile();
  if (!normal || !errores) std::abort();
  if (std::freopen(nullptr, "w+", normal) != normal || std::freopen(nullptr, "w+", errores) != errores) std::abort();
  presentadorplano p;
  p.normal = normal;
  p.errores = errores;
  p.inmediato = datos[0] & 1;
  // The rest, split at NUL bytes into pieces; the byte before each piece says its kind. A piece may
  // repeat itself, so that texts far longer than an input reach the buffers.
  std::string esperadonormal, esperadoerror;
  std::size_t i = 1;
  while (i < n) {
    uint8_t clase = datos[i++];
    std::string trozo;
    while (i < n && datos[i] != 0) trozo += static_cast<char>(datos[i++]);
    ++i;
    int veces = 1 + (clase >> 4) * (clase >> 4) * 16;
    std::string texto;
    for (int k = 0; k < veces; ++k) texto += trozo;
    switch (clase % 3) {
      case 0:
        p.salida(texto.c_str(), clasetexto::normal);
        esperadonormal += modelo(texto);
        break;
      case 1:
        p.salida(texto.c_str(), clasetexto::error);
        esperadoerror += modelo(texto);
        break;
      default:
        p.salida(texto.c_str(), clasetexto::adorno);
    }
  }
  p.final();
  if (contenidode(normal) != esperadonormal) std::abort();
  if (contenidode(errores) != esperadoerror) std::abort();
  return 0;
}
