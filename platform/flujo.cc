/*
 * Keeps buffered streams on top of `sistema`, which does the opening, reading, writing and
 * closing. What is written collects in `salida`, which has graba as its way to the file; leeflujo
 * refills the same `buffer` directly, so a stream goes one way only. Open streams are chained from
 * `abiertos`, so cierraflujos can finish those left open. An error stays in the stream until
 * cierraflujo returns it.
 */
#include "platform/flujo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/tampon.h"

struct flujo {
  int manejador = -1;
  bool texto = false;
  bool lectura = false;
  bool error = false;
  std::size_t usados = 0;     // bytes buffered (reading)
  std::size_t posicion = 0;   // next byte to hand out (reading)
  bool fin = false;
  flujo* siguiente = nullptr;  // the streams still open, for the end of the program
  tampon salida{};             // writing, in `buffer`
  char buffer[TAMFLUJO];      // last: a write past it would leave the stream, where a checker sees it
};

static flujo* abiertos = nullptr;

// A full buffer to the file; a failed write sticks to the stream.
static void graba(void* destino, const char* bytes, std::size_t n) {
  flujo* f = static_cast<flujo*>(destino);
  std::size_t hecho = 0;
  // A write may take only part: if 4 of 10 bytes go out, the next call offers the other 6. A
  // result of 0 counts as a failure, or the loop might never end.
  while (hecho < n) {
    long r = sistema->graba(f->manejador, bytes + hecho, n - hecho);
    if (r <= 0) {
      f->error = true;
      return;
    }
    hecho += static_cast<std::size_t>(r);
  }
}

flujo* abreflujo(const char* nombre, const char* modo) {
  // Only exactly "rb" gives relectura; a mode starting with 'w', 'a' or 'm' replaces this choice
  // below.
  modofichero m = std::strcmp(modo, "rb") == 0 ? modofichero::relectura : modofichero::lectura;
  if (modo[0] == 'w') m = modofichero::escritura;
  if (modo[0] == 'a') m = modofichero::agregar;
  if (modo[0] == 'm') m = modofichero::mensaje;
  int h = sistema->abre(nombre, m);
  if (h < 0) return nullptr;
  // Zeroed, which touches all of its buffer now: a run takes the same memory whatever its log holds.
  flujo* f = new flujo();
  f->manejador = h;
  f->lectura = (m == modofichero::lectura || m == modofichero::relectura);
  f->texto = std::strchr(modo, 'b') == nullptr;
  // `salida` keeps the addresses of f and its buffer, so a stream must not be copied or moved.
  f->salida = tampon{f->buffer, TAMFLUJO, 0, graba, f};
  f->siguiente = abiertos;
  abiertos = f;
  return f;
}

void escribebytes(flujo* f, const void* bytes, std::size_t n) { ponbytes(f->salida, static_cast<const char*>(bytes), n); }

void escribetexto(flujo* f, const char* texto, std::size_t n) {
  if (f->texto)
    ponconcrlf(f->salida, texto, n);
  else
    ponbytes(f->salida, texto, n);
}

void escribeflujo(flujo* f, const char* texto) { escribetexto(f, texto, std::strlen(texto)); }

void formatea(textoformado& t, const char* formato, va_list args) {
  va_list copia;
  // The first vsnprintf uses up `args`; the second pass needs its own copy.
  va_copy(copia, args);
  int n = std::vsnprintf(t.corto, sizeof t.corto, formato, args);
  if (n < 0) {
    t.texto = nullptr;
  } else if (static_cast<std::size_t>(n) < sizeof t.corto) {
    t.texto = t.corto;
  } else {
    // n leaves out the final NUL: 511 characters still fit in `corto`, 512 need 513 bytes here.
    t.largo.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(t.largo.data(), t.largo.size(), formato, copia);
    t.texto = t.largo.data();
  }
  va_end(copia);
}

std::string formateado(const char* formato, ...) {
  textoformado t;
  va_list args;
  va_start(args, formato);
  formatea(t, formato, args);
  va_end(args);
  return t.texto ? t.texto : "";
}

void imprimeflujo(flujo* f, const char* formato, ...) {
  textoformado t;
  va_list args;
  va_start(args, formato);
  formatea(t, formato, args);
  va_end(args);
  if (t.texto)
    escribeflujo(f, t.texto);
  else
    f->error = true;
}

char* leeflujo(char* destino, int n, flujo* f) {
  if (n <= 0) return nullptr;
  int i = 0;
  while (i < n - 1) {
    if (f->posicion == f->usados) {
      if (f->fin) break;
      long r = sistema->lee(f->manejador, f->buffer, TAMFLUJO);
      if (r <= 0) {
        f->fin = true;
        if (r < 0) f->error = true;
        break;
      }
      f->usados = static_cast<std::size_t>(r);
      f->posicion = 0;
    }
    char c = f->buffer[f->posicion++];
    destino[i++] = c;
    if (c == '\n') break;
  }
  // Bytes read before the end or a failure are still handed out; the next call returns nullptr.
  if (i == 0) return nullptr;
  destino[i] = '\0';
  return destino;
}

static void quitadelista(flujo* f) {
  // p points at the link itself, so the first stream needs no special case.
  for (flujo** p = &abiertos; *p; p = &(*p)->siguiente)
    if (*p == f) {
      *p = f->siguiente;
      return;
    }
}

int cierraflujo(flujo* f) {
  // Flushed before the close, while the handle is valid, and before `error` is read, since this
  // last write may set it.
  if (!f->lectura) vaciatampon(f->salida);
  if (sistema->cierra(f->manejador) != 0) f->error = true;
  bool error = f->error;
  quitadelista(f);
  delete f;
  return error ? -1 : 0;
}

void cierraflujos() {
  while (abiertos) cierraflujo(abiertos);
}
