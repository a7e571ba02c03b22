#include "log/lineas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace {
constexpr std::size_t TAMCRUDO = 64 * 1024;
}

// The operating system is read in large blocks; the line buffer above is filled from them exactly as
// the old reader filled it from DOS, in whole multiples of 512 bytes of text. While it copies, the
// text layer notes where the line feeds fall in the buffer, so that handing out a line does not scan
// the bytes once more.
struct textocrudo {
  char datos[TAMCRUDO];
  std::size_t usados = 0, leidos = 0;
  bool fin = false;  // end of file, Ctrl-Z or a read error: nothing more comes
  bool error = false;
  char* final = nullptr;  // the NUL after the buffered data
};

std::size_t copiallanoportable(char* d, const char* s, std::size_t n) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time; of the flags of the bytes below 0x1B the lowest is exact.
    for (; i + 8 <= n; i += 8) {
      uint64_t v;
      std::memcpy(&v, s + i, 8);
      std::memcpy(d + i, &v, 8);
      uint64_t m = (v - 0x1B1B1B1B1B1B1B1Bull) & ~v & 0x8080808080808080ull;
      if (m) return i + static_cast<std::size_t>(std::countr_zero(m) / 8);
    }
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) < 0x1B) return i;
    d[i] = s[i];
  }
  return n;
}

#if defined(__SSE2__)
std::size_t copiallano(char* d, const char* s, std::size_t n) {
  // Sixteen bytes at a time: a byte is below 0x1B when the smaller of it and 0x1A is itself.
  const __m128i tope = _mm_set1_epi8(0x1A);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, tope), v)));
    if (m) return i + static_cast<std::size_t>(std::countr_zero(m));
  }
  return i + copiallanoportable(d + i, s + i, n - i);
}
#else
std::size_t copiallano(char* d, const char* s, std::size_t n) { return copiallanoportable(d, s, n); }
#endif

// Up to n bytes of text: every CR and NUL dropped, nothing from a Ctrl-Z on. Fills n unless the text
// ends; returns -1 on a read error.
static long leetexto(ficherolineas* f, char* destino, std::size_t n) {
  textocrudo* t = f->crudo;
  char* d = destino;
  char* const hasta = destino + n;
  while (d < hasta) {
    if (t->leidos == t->usados) {
      if (t->fin) break;
      long r = sistema->lee(f->manejador, t->datos, TAMCRUDO);
      if (r <= 0) {
        t->fin = true;
        t->error = r < 0;
        break;
      }
      t->usados = static_cast<std::size_t>(r);
      t->leidos = 0;
    }
    const char* s = t->datos + t->leidos;
    const char* const fin = t->datos + t->usados;
    // In locals: the bytes stored through d could be any of the fields as far as the compiler knows.
    uint16_t* const saltos = f->saltos;
    int nsaltos = f->nsaltos;
    const char* const base = f->inicio;
    while (d < hasta && s < fin) {
      std::size_t hay = static_cast<std::size_t>(std::min(fin - s, hasta - d));
      std::size_t k = copiallano(d, s, hay);
      s += k;
      d += k;
      if (k == hay) continue;
      if (s[0] == '\r' && fin - s >= 2 && s[1] == '\n') {  // the usual end of a line, taken in one step
        saltos[nsaltos++] = static_cast<uint16_t>(d - base);
        *d++ = '\n';
        s += 2;
        continue;
      }
      char c = *s++;
      if (c == '\x1a') {
        t->fin = true;
        s = fin;
        break;
      }
      if (c == '\r' || c == '\0') continue;
      if (c == '\n') saltos[nsaltos++] = static_cast<uint16_t>(d - base);
      *d++ = c;
    }
    f->nsaltos = static_cast<int16_t>(nsaltos);
    t->leidos = static_cast<std::size_t>(s - t->datos);
  }
  if (t->error) return -1;
  return static_cast<long>(d - destino);
}

ficherolineas* abrelineas(const char* nombre) {
  ficherolineas* f = new (std::nothrow) ficherolineas;
  if (!f) return nullptr;
  f->crudo = new (std::nothrow) textocrudo;
  int h = f->crudo ? sistema->abre(nombre, modofichero::lectura) : -1;
  if (h < 0) {
    delete f->crudo;
    delete f;
    return nullptr;
  }
  f->manejador = static_cast<int16_t>(h);
  f->inicio = f->buffer;
  f->primero = f->nsaltos = 0;
  long n = leetexto(f, f->buffer, TAMLINEAS);
  if (n < 0) {
    sistema->cierra(h);
    delete f->crudo;
    delete f;
    return nullptr;
  }
  f->buffer[n] = '\0';
  f->crudo->final = f->buffer + n;
  f->posicion = f->inicio;
  return f;
}

char* leelinearelleno(ficherolineas* f) {
  textocrudo* t = f->crudo;
  char* inicio = f->posicion;
  char* p = t->final;
  if (p == f->inicio) return nullptr;  // the buffer is empty: the end was seen before
  if (inicio != f->inicio) {
    std::size_t largo = static_cast<std::size_t>(p - inicio);
    std::memmove(f->inicio, inicio, largo + 1);
    inicio = f->inicio;
    p = inicio + largo;
  }
  std::size_t hueco = TAMLINEAS - static_cast<std::size_t>(p - inicio);
  if (hueco < 512) {
    // The line is longer than the buffer can hold: it is cut here, its remainder is the next line.
    f->posicion = p;
    t->final = p;
    f->largo = static_cast<int16_t>(p - inicio);
    return inicio;
  }
  f->primero = f->nsaltos = 0;  // the unfinished line holds no line feed
  long n = leetexto(f, p, (hueco / 512) * 512);
  if (n < 0) {
    f->posicion = f->inicio;
    f->inicio[0] = '\0';
    t->final = f->inicio;
    f->primero = f->nsaltos = 0;
    return nullptr;
  }
  p[n] = '\0';
  t->final = p + n;
  char* q = p + n;  // without a line feed, all that is buffered is the line
  if (f->primero < f->nsaltos) q = f->inicio + f->saltos[f->primero++];
  f->largo = static_cast<int16_t>(q - inicio);
  if (q < p + n) *q++ = '\0';
  f->posicion = q;
  if (q == inicio) return nullptr;
  return inicio;
}

void cierralineas(ficherolineas* f) {
  sistema->cierra(f->manejador);
  delete f->crudo;
  delete f;
}
