#include "log/identifica.h"

#include <cstring>
#include <new>

#include "config/config.h"

std::array<dirrec*, 500> dircache;
int16_t ndircache;
bbsrec* bbsactual;

void reiniciaidentifica() {
  for (int i = 0; i < ndircache; ++i) delete dircache[static_cast<std::size_t>(i)];
  dircache.fill(nullptr);
  ndircache = 0;
  bbsactual = nullptr;
}

static bool esdigito(unsigned char c) { return c >= '0' && c <= '9'; }

int comparadir(const char* direccion, const char* patron, int comodines) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(direccion);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(patron);
  if (!esdigito(*p)) return *a - *p;  // a BBS name: never an address that begins with a digit
  if (!std::strchr(patron, ':')) {
    // A pattern without a zone matches the address in any zone.
    const char* zona = std::strchr(direccion, ':');
    if (zona) a = reinterpret_cast<const unsigned char*>(zona + 1);
  }
  for (; *a && *p; ++a, ++p) {
    if (comodines && *p == '?') continue;
    if (comodines && *p == '*') return 0;
    if (*a != *p) return *a - *p;
  }
  return 0;  // the common beginning matches, whichever text is the longer
}

// Notes the address as resolved to directory entry `indice`; nullptr when the cache is full or there
// is no memory, which leaves the call charged as found but the address unremembered.
static dirrec* recuerda(const char* direccion, int indice) {
  if (ndircache >= static_cast<int>(dircache.size())) return nullptr;
  dirrec* d = new (std::nothrow) dirrec;
  if (!d) return nullptr;
  copiatexto(d->direccion, direccion);
  d->indice = static_cast<int16_t>(indice);
  dircache[static_cast<std::size_t>(ndircache++)] = d;
  return d;
}

// A new directory entry for an address reached through a pattern, named after the BBS of the log.
// nullptr when the directory is full or there is no memory.
static bbsrec* entradanueva(const bbsrec& patron, const char* nombre) {
  if (nbbs >= static_cast<int>(directorio.size())) return nullptr;
  bbsrec* b = new (std::nothrow) bbsrec{};
  if (!b) return nullptr;
  copiatexto(b->nombre, nombre);
  b->tipo = patron.tipo;
  b->grupo = patron.grupo;  // so that the group filter selects the calls of a group given by pattern
  directorio[static_cast<std::size_t>(nbbs++)] = b;
  return b;
}

void buscabbs(const char* direccion, const char* nombre) {
  bbsactual = nullptr;
  for (int i = 0; i < ndircache; ++i) {
    const dirrec* d = dircache[static_cast<std::size_t>(i)];
    if (comparadir(direccion, d->direccion, 0) == 0) {
      bbsactual = directorio[static_cast<std::size_t>(d->indice)];
      return;
    }
  }
  for (int i = 0; i < nbbs; ++i) {
    bbsrec* patron = directorio[static_cast<std::size_t>(i)];
    if (comparadir(direccion, patron->nombre, 1) != 0) continue;
    bbsactual = patron;
    dirrec* d = recuerda(direccion, i);
    if (!d) return;
    if (bbsrec* b = entradanueva(*patron, nombre)) {
      d->indice = static_cast<int16_t>(nbbs - 1);
      bbsactual = b;
    }
    return;
  }
  for (int i = 0; i < nbbs; ++i) {
    bbsrec* b = directorio[static_cast<std::size_t>(i)];
    if (comparabbs(nombre, b->nombre) == 0) {
      bbsactual = b;
      recuerda(direccion, i);
      return;
    }
  }
}
