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

void ponbytes(tampon& t, const char* bytes, std::size_t n) {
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
// What plain mode makes of each byte: the bytes of its UTF-8 form (none for a byte it drops), and
// apart, whether it goes as it is.
struct enutf8 {
  char bytes[3];
  uint8_t n;
};
struct tablasutf8 {
  std::array<enutf8, 256> forma;
  std::array<bool, 256> igual;
};
const tablasutf8& tablautf8() {
  static const tablasutf8 tablas = [] {
    tablasutf8 t{};
    for (int c = 0; c < 256; ++c) {
      std::string s;
      if (c == '\n')
        s = "\n";
      else if (c != '\r')
        glifocp437(static_cast<unsigned char>(c), s);
      enutf8& u = t.forma[static_cast<std::size_t>(c)];
      u.n = static_cast<uint8_t>(s.size());
      std::memcpy(u.bytes, s.data(), s.size());
      t.igual[static_cast<std::size_t>(c)] = c != 0 && s.size() == 1 && static_cast<unsigned char>(s[0]) == c;
    }
    return t;
  }();
  return tablas;
}
}  // namespace

// How many bytes from p go as they are: up to the first that does not, at the latest the NUL.
static std::size_t tramoigual(const unsigned char* p, const std::array<bool, 256>& igual) {
  std::size_t n = 0;
  while (igual[p[n]]) ++n;
  return n;
}

void ponutf8(tampon& t, const char* texto) {
  const tablasutf8& tablas = tablautf8();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
  for (;;) {
    std::size_t n = tramoigual(p, tablas.igual);  // in one copy
    ponbytes(t, reinterpret_cast<const char*>(p), n);
    p += n;
    if (*p == '\0') return;
    const enutf8& u = tablas.forma[*p++];
    ponbytes(t, u.bytes, u.n);
  }
}
