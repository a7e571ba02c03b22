#include "log/lineas.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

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
  char* final = nullptr;           // the NUL after the buffered data
  uint16_t saltos[TAMLINEAS + 1];  // offsets in the buffer of the line feeds not handed out yet
  int primero = 0, nsaltos = 0;    // saltos[primero] to saltos[nsaltos - 1]
};

// Flags the bytes of v below 0x1B, where every byte that text mode treats apart (CR, NUL, Ctrl-Z) and
// the line feed fall: the lowest flag is exact, those above it may be false.
static uint64_t bajos(uint64_t v) { return (v - 0x1B1B1B1B1B1B1B1Bull) & ~v & 0x8080808080808080ull; }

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
    while (d < hasta && s < fin) {
      // Plain text goes over sixteen bytes at a time, copied before it is looked at; the common step
      // does not wait for what the bytes hold.
      if constexpr (std::endian::native == std::endian::little) {
        if (fin - s >= 17 && hasta - d >= 16) {
          uint64_t a, b;
          std::memcpy(&a, s, 8);
          std::memcpy(&b, s + 8, 8);
          std::memcpy(d, &a, 8);
          std::memcpy(d + 8, &b, 8);
          uint64_t ma = bajos(a), mb = bajos(b);
          if ((ma | mb) == 0) {
            s += 16;
            d += 16;
            continue;
          }
          uint64_t m = ma ? ma : mb;  // a select, not a branch: either half is as likely
          int k = (ma ? 0 : 8) + std::countr_zero(m) / 8;
          s += k;
          d += k;
          if (s[0] == '\r' && s[1] == '\n') {  // the usual end of a line, taken in one step
            t->saltos[t->nsaltos++] = static_cast<uint16_t>(d - f->inicio);
            *d++ = '\n';
            s += 2;
            continue;
          }
        }
      }
      char c = *s++;
      if (c == '\x1a') {
        t->fin = true;
        s = fin;
        break;
      }
      if (c == '\r' || c == '\0') continue;
      if (c == '\n') t->saltos[t->nsaltos++] = static_cast<uint16_t>(d - f->inicio);
      *d++ = c;
    }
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

// Ends the line at the line feed p, or at a CR right before it; returns its length.
static int16_t terminalinea(char* inicio, char* p) {
  if (p > inicio && p[-1] == '\r') --p;
  *p = '\0';
  return static_cast<int16_t>(p - inicio);
}

// The next line feed of the buffered data, or nullptr when none is left.
static char* siguientesalto(ficherolineas* f) {
  textocrudo* t = f->crudo;
  if (t->primero == t->nsaltos) return nullptr;
  return f->inicio + t->saltos[t->primero++];
}

char* leelinea(ficherolineas* f) {
  textocrudo* t = f->crudo;
  char* inicio = f->posicion;
  if (char* p = siguientesalto(f)) {
    f->largo = terminalinea(inicio, p);
    f->posicion = p + 1;
    return inicio;
  }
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
  t->primero = t->nsaltos = 0;  // the unfinished line holds no line feed
  long n = leetexto(f, p, (hueco / 512) * 512);
  if (n < 0) {
    f->posicion = f->inicio;
    f->inicio[0] = '\0';
    t->final = f->inicio;
    t->primero = t->nsaltos = 0;
    return nullptr;
  }
  p[n] = '\0';
  t->final = p + n;
  char* q = siguientesalto(f);
  if (q) {
    f->largo = terminalinea(inicio, q);
    ++q;
  } else {
    q = p + n;
    f->largo = static_cast<int16_t>(q - inicio);
  }
  f->posicion = q;
  if (q == inicio) return nullptr;
  return inicio;
}

void cierralineas(ficherolineas* f) {
  sistema->cierra(f->manejador);
  delete f->crudo;
  delete f;
}
