/*
 * Fills a fixed buffer and passes its bytes to the owner's function each time more arrive than it
 * can hold. The two converting writers, one for CR LF text and one for UTF-8, store through the
 * same plain write, so the check for room stays in one place. What is left after the last write
 * goes on only when the buffer is emptied by an explicit call.
 */
#include "platform/tampon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cp437.h"

void vaciatampon(tampon& t) {
  if (t.usados > 0) t.vacia(t.destino, t.datos, t.usados);
  t.usados = 0;
}

// Tops the buffer up before emptying it: with capacity 8, 6 held and 5 to come, 2 go in, 8 are
// handed on and 3 stay. The capacity must be above zero, or cabe would stay 0 and the loop would
// not end.
void ponbytesvaciando(tampon& t, const char* bytes, std::size_t n) {
  while (n > 0) {
    if (t.usados == t.capacidad) vaciatampon(t);
    std::size_t cabe = std::min(n, t.capacidad - t.usados);
    std::memcpy(t.datos + t.usados, bytes, cabe);
    t.usados += cabe;
    bytes += cabe;
    n -= cabe;
  }
}

void ponconcrlf(tampon& t, const char* texto, std::size_t n) {
  while (n > 0) {
    const char* nl = static_cast<const char*>(std::memchr(texto, '\n', n));
    if (!nl) {
      ponbytes(t, texto, n);
      return;
    }
    std::size_t antes = static_cast<std::size_t>(nl - texto);
    ponbytes(t, texto, antes);
    ponbytes(t, "\r\n", 2);
    texto = nl + 1;
    n -= antes + 1;
  }
}

namespace {
// What plain mode makes of each byte that does not go as it is: the bytes of its UTF-8 form (none for
// a byte it drops).
struct enutf8 {
  char bytes[3];
  uint8_t n;
};
const std::array<enutf8, 256>& tablautf8() {
  static const std::array<enutf8, 256> tabla = [] {
    std::array<enutf8, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string s;
      if (c == '\n')
        s = "\n";
      else if (c != '\r')
        glifocp437(static_cast<unsigned char>(c), s);
      enutf8& u = t[static_cast<std::size_t>(c)];
      u.n = static_cast<uint8_t>(s.size());
      // Each glyph must fit the three bytes of enutf8. For '\r' the string stays empty, so n is 0
      // and ponutf8 writes nothing.
      std::memcpy(u.bytes, s.data(), s.size());
    }
    return t;
  }();
  return tabla;
}
}  // namespace

void ponutf8(tampon& t, const char* texto) {
  const std::array<enutf8, 256>& tabla = tablautf8();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
  for (;;) {
    const unsigned char* q = p;
    while (imprimible(*q)) ++q;  // the NUL ends it too
    ponbytes(t, reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));  // in one copy
    if (*q == '\0') return;
    const enutf8& u = tabla[*q];
    ponbytes(t, u.bytes, u.n);
    p = q + 1;
  }
}
