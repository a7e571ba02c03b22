#include "log/lineas.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

namespace {
constexpr std::size_t TAMCRUDO = 64 * 1024;
}

// The operating system is read in large blocks; the line buffer above is filled from them exactly as
// the old reader filled it from DOS, in whole multiples of 512 bytes of text.
struct textocrudo {
  char datos[TAMCRUDO];
  std::size_t usados = 0, leidos = 0;
  bool fin = false;  // end of file, Ctrl-Z or a read error: nothing more comes
  bool error = false;
};

// Up to n bytes of text: every CR and NUL dropped, nothing from a Ctrl-Z on. Fills n unless the text
// ends; returns -1 on a read error.
static long leetexto(ficherolineas* f, char* destino, std::size_t n) {
  textocrudo* t = f->crudo;
  std::size_t hechos = 0;
  while (hechos < n) {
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
    while (hechos < n && t->leidos < t->usados) {
      char c = t->datos[t->leidos++];
      if (c == '\x1a') {
        t->fin = true;
        t->leidos = t->usados;
        break;
      }
      if (c == '\r' || c == '\0') continue;
      destino[hechos++] = c;
    }
  }
  if (t->error) return -1;
  return static_cast<long>(hechos);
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
  f->posicion = f->inicio;
  return f;
}

// Ends the line at the line feed p, or at a CR right before it.
static void terminalinea(char* inicio, char* p) {
  if (p > inicio && p[-1] == '\r')
    p[-1] = '\0';
  else
    *p = '\0';
}

char* leelinea(ficherolineas* f) {
  char* inicio = f->posicion;
  char* p = inicio;
  while (*p && *p != '\n') ++p;
  if (*p == '\n') {
    terminalinea(inicio, p);
    f->posicion = p + 1;
    return inicio;
  }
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
    return inicio;
  }
  long n = leetexto(f, p, (hueco / 512) * 512);
  if (n < 0) {
    f->posicion = f->inicio;
    f->inicio[0] = '\0';
    return nullptr;
  }
  p[n] = '\0';
  char* q = p;
  while (*q && *q != '\n') ++q;
  if (*q == '\n') {
    terminalinea(inicio, q);
    ++q;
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
