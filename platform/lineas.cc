#include "platform/lineas.h"

#include <new>

#include "platform/platform.h"

// The bytes from desde to hasta without their CRs, moved down to desde; returns their new end.
static char* quitacr(char* desde, char* hasta) {
  char* d = desde;
  for (const char* s = desde; s < hasta; ++s)
    if (*s != '\r') *d++ = *s;
  return d;
}

// The first CR from p up to fin, or fin.
static char* siguientecr(char* p, char* fin) {
  char* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(fin - p)));
  return cr ? cr : fin;
}

// Reads the next block after the n bytes at p, moved to the start of the buffer first. The text mode
// of the old runtime is applied to the block at once: nothing from a Ctrl-Z on, no NUL bytes. False
// when the file has nothing more to give.
static bool leebloque(ficherolineas* f) {
  std::size_t n = static_cast<std::size_t>(f->fin - f->p);
  std::memmove(f->datos, f->p, n);
  f->p = f->datos;
  f->fin = f->datos + n;
  long r = sistema->lee(f->manejador, f->fin, TAMBLOQUE);
  if (r <= 0) {
    f->acabado = true;
    f->error = r < 0;
    *f->fin = '\0';
    f->cr = f->fin;
    return false;
  }
  char* nuevo = f->fin;
  char* final = nuevo + r;
  *final = '\0';
  // One search tells that the block holds neither a Ctrl-Z nor a NUL, as a log does: it stops at the
  // first of either, and at the NUL put after the block. Only a block with one is looked at again.
  if (strchrnul(nuevo, '\x1a') < final) {
    if (char* z = static_cast<char*>(std::memchr(nuevo, '\x1a', static_cast<std::size_t>(r)))) {
      final = z;
      f->acabado = true;
    }
    if (std::memchr(nuevo, '\0', static_cast<std::size_t>(final - nuevo))) {
      char* d = nuevo;
      for (const char* s = nuevo; s < final; ++s)
        if (*s != '\0') *d++ = *s;
      final = d;
    }
    *final = '\0';
  }
  f->fin = final;
  f->cr = siguientecr(nuevo, final);  // the unfinished line before it holds none
  return true;
}

ficherolineas* abrelineas(const char* nombre) {
  int h = sistema->abre(nombre, modofichero::lectura);
  if (h < 0) return nullptr;
  ficherolineas* f = new (std::nothrow) ficherolineas;
  char* datos = f ? new (std::nothrow) char[TAMLINEAS + TAMBLOQUE + 1] : nullptr;
  if (!datos) {
    delete f;
    sistema->cierra(h);
    return nullptr;
  }
  f->manejador = h;
  f->datos = f->p = f->fin = f->cr = datos;
  f->acabado = f->error = false;
  f->largo = 0;
  f->texto = 0;
  f->limite = TAMLINEAS;  // the first read of the old reader filled its whole buffer
  if (!leebloque(f) && f->error) {
    cierralineas(f);
    return nullptr;
  }
  return f;
}

// The text from p to final as the next line, in place; with `salto`, a line feed ends it (a CR may
// stand between) and the next line begins after it.
static char* entrega(ficherolineas* f, char* final, char* salto) {
  char* linea = f->p;
  *final = '\0';
  f->largo = static_cast<int16_t>(final - linea);
  f->texto += (final - linea) + (salto ? 1 : 0);
  f->p = salto ? salto + 1 : final;
  return linea;
}

// The first n bytes of the line, where the old buffer cut it, copied out: the rest of the line stays
// in place for the next call.
static char* corta(ficherolineas* f, int64_t n) {
  std::memcpy(f->cortada, f->p, static_cast<std::size_t>(n));
  f->cortada[n] = '\0';
  f->p += n;
  f->texto += n;
  f->largo = static_cast<int16_t>(n);
  return f->cortada;
}

// A line that the quick way of leelinea cannot hand out: its line feed has not been read yet, it holds
// a CR other than the one before its line feed, or it reaches the end of the old buffer, which then
// takes another whole number of 512 bytes of text, or cuts the line when less than 512 are free.
char* leelinealenta(ficherolineas* f) {
  if (f->cr < f->p) f->cr = siguientecr(f->p, f->fin);
  for (;;) {
    char* q = static_cast<char*>(std::memchr(f->p, '\n', static_cast<std::size_t>(f->fin - f->p)));
    char* final;  // the end of the line's text; without a line feed, of all the text at hand
    if (q) {
      if (f->cr + 1 < q) {
        // CRs inside the line: its text moves up against the line feed without them.
        std::size_t n = static_cast<std::size_t>(quitacr(f->p, q) - f->p);
        std::memmove(q - n, f->p, n);
        f->p = q - n;
        f->cr = siguientecr(q, f->fin);
      }
      final = f->cr + 1 == q ? q - 1 : q;
    } else {
      if (f->cr < f->fin) {
        f->fin = quitacr(f->p, f->fin);
        *f->fin = '\0';
        f->cr = f->fin;
      }
      final = f->fin;
    }
    int64_t hasta = f->texto + (final - f->p);  // where the line's text ends in the file's text
    if (q && hasta < f->limite) {
      if (f->cr == final) f->cr = siguientecr(q + 1, f->fin);
      return entrega(f, final, q);
    }
    if (!q && hasta < f->limite && !f->acabado) {  // the old buffer would hold more than is at hand
      if (!leebloque(f) && f->error) break;
      continue;
    }
    if (!q && f->acabado && hasta <= f->limite) {  // the rest of the file, without a line feed
      if (final == f->p) return nullptr;
      return entrega(f, final, nullptr);
    }
    int64_t ocupado = f->limite - f->texto;  // the unfinished line fills the old buffer this far
    if (TAMLINEAS - ocupado >= 512) {
      f->limite += (TAMLINEAS - ocupado) / 512 * 512;
      continue;
    }
    return corta(f, ocupado);
  }
  // A read failed: what was not handed out is lost, and nothing more comes.
  f->p = f->fin = f->cr = f->datos;
  *f->fin = '\0';
  return nullptr;
}

void cierralineas(ficherolineas* f) {
  sistema->cierra(f->manejador);
  delete[] f->datos;
  delete f;
}

bool errorlineas(const ficherolineas* f) { return f->error; }
