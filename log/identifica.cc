#include "log/identifica.h"

#include <cstring>
#include <new>

#include "config/config.h"
#include "platform/comunes.h"

std::array<dirrec*, 500> dircache;
int16_t ndircache;
bbsrec* bbsactual;

// What the scans answered for the addresses of the log, so that a log of millions of calls to a few
// hundred nodes does not scan the cache and the directory again for every call. A cache entry that
// matched stays the one that matches for good: it holds that very address, which no other entry does,
// and entries are only ever appended, never changed. Any other answer (none, or a pattern or name whose
// address found no room in the cache) holds while the directory keeps its count, which only grows
// during the pass, and only for the name it was found with, in any letter case. The cache cannot change
// it but by taking that very address, which only a call from it does: that call sets the answer aside.
// An address has four slots to be in, the one of its hash and the three after it; when all four hold
// other addresses, one of them gives way.
struct respuesta {
  bool usada;
  char direccion[20];
  char nombre[36];
  int16_t encache;        // the cache entry that gives the answer, or -1
  int16_t indice;         // the directory entry it gives, or -1 for an unlisted BBS
  int16_t ndir;           // ... as long as nbbs is this; -1 set aside
};
static std::array<respuesta, 2048> respuestas;
static unsigned cedidas;  // which of the four slots gives way next

void reiniciaidentifica() {
  for (int i = 0; i < ndircache; ++i) delete dircache[static_cast<std::size_t>(i)];
  dircache.fill(nullptr);
  ndircache = 0;
  bbsactual = nullptr;
  respuestas = {};
  cedidas = 0;
}


// Where a pattern ends, the address must end too, or go on with its point, its domain or the blanks
// the log leaves after it: 2:346/1 takes 2:346/1.7 and 2:346/1@fidonet, never 2:346/12.
static bool sigueladireccion(unsigned char c) { return c == '\0' || c == '.' || c == '@' || c == ' ' || c == '\t'; }

int comparadir(const char* direccion, const char* patron, int comodines) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(direccion);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(patron);
  if (*a == '\0') return -1;  // an empty address is no node's
  if (!comodines) {
    for (; *a && *a == *p; ++a, ++p) {
    }
    return *a - *p;  // only the same text, character for character
  }
  if (!esdigito(*p)) return 1;  // a BBS name, never a pattern
  if (!std::strchr(patron, ':')) {
    // A pattern without a zone matches the address in any zone.
    const char* zona = std::strchr(direccion, ':');
    if (zona) a = reinterpret_cast<const unsigned char*>(zona + 1);
  }
  for (; *p; ++a, ++p) {
    if (*p == '*') return 0;
    if (*p == '?' ? *a == '\0' : *a != *p) return *a - *p;  // '?' takes one character, which must be there
  }
  return sigueladireccion(*a) ? 0 : *a;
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

// The node of an address as the cache knows it: without its domain and the blanks after it, and
// with a point of 0 taken as no point, so that 2:355/1, 2:355/1@fidonet and 2:355/1.0 are one node.
static void nododireccion(const char* direccion, char (&nodo)[sizeof dirrec::direccion]) {
  std::size_t n = 0;
  while (direccion[n] && direccion[n] != '@' && n + 1 < sizeof nodo) ++n;
  while (n > 0 && esblanco(direccion[n - 1])) --n;
  std::size_t cero = n;
  while (cero > 0 && direccion[cero - 1] == '0') --cero;
  if (cero < n && cero > 0 && direccion[cero - 1] == '.') n = cero - 1;
  std::memcpy(nodo, direccion, n);
  nodo[n] = '\0';
}

// The three scans, in their order: sets bbsactual and returns its place in the directory (-1 for none);
// *encache gets the position of the cache entry that matched, or of the one the scan noted for the
// address, which no earlier entry matches; -1 when there is none. The patterns see the address as the
// log gives it; the cache, its node.
static int buscaentabla(const char* direccion, const char* nombre, int* encache) {
  *encache = -1;
  char nodo[sizeof dirrec::direccion];
  nododireccion(direccion, nodo);
  for (int i = 0; i < ndircache; ++i) {
    const dirrec* d = dircache[static_cast<std::size_t>(i)];
    if (comparadir(nodo, d->direccion, 0) == 0) {
      *encache = i;
      bbsactual = directorio[static_cast<std::size_t>(d->indice)];
      return d->indice;
    }
  }
  for (int i = 0; i < nbbs; ++i) {
    bbsrec* patron = directorio[static_cast<std::size_t>(i)];
    if (comparadir(direccion, patron->nombre, 1) != 0) continue;
    bbsactual = patron;
    dirrec* d = recuerda(nodo, i);
    if (!d) return i;
    *encache = ndircache - 1;  // what the cache scan finds for the address from now on
    if (bbsrec* b = entradanueva(*patron, nombre)) {
      d->indice = static_cast<int16_t>(nbbs - 1);
      bbsactual = b;
    }
    return d->indice;
  }
  for (int i = 0; i < nbbs; ++i) {
    bbsrec* b = directorio[static_cast<std::size_t>(i)];
    if (comparabbs(nombre, b->nombre) == 0) {
      bbsactual = b;
      // An empty address would only take room.
      if (nodo[0] != '\0' && recuerda(nodo, i)) *encache = ndircache - 1;
      return i;
    }
  }
  return -1;
}

// Eight bytes of a text as one number.
static uint64_t ocho(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The hash of an address of `largo` characters, fewer than 24: a usual address is taken eight bytes
// at a time (its first eight, the eight after them when it is longer than 16, its last eight, which
// may overlap them) and not a step for each character; a short one byte by byte.
static uint64_t dispersa(const char* texto, std::size_t largo) {
  uint64_t h = largo;
  if (largo >= 8) {
    h ^= ocho(texto) * 0x9E3779B97F4A7C15ull;
    if (largo > 16) h ^= ocho(texto + 8) * 0xC2B2AE3D27D4EB4Full;
    h ^= ocho(texto + largo - 8) * 0x165667B19E3779F9ull;
  } else {
    for (std::size_t i = 0; i < largo; ++i) h = (h ^ static_cast<unsigned char>(texto[i])) * 0x100000001B3ull;
  }
  h ^= h >> 32;  // the table takes the low bits: every bit above has its say in them
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

void buscabbs(const char* direccion, std::size_t largo, const char* nombre) {
  bbsactual = nullptr;
  respuesta* r = nullptr;  // the slot of the address, or the one it is to take
  bool hallada = false;
  if (largo < sizeof r->direccion) {  // one that would fill the slot is not kept
    std::size_t h = static_cast<std::size_t>(dispersa(direccion, largo));
    for (std::size_t i = 0; i < 4 && !r; ++i) {
      respuesta* s = &respuestas[(h + i) % respuestas.size()];
      if (!s->usada) {
        r = s;
      } else if (std::memcmp(s->direccion, direccion, largo + 1) == 0) {
        r = s;
        hallada = true;
      }
    }
    if (!r) r = &respuestas[(h + cedidas++ % 4) % respuestas.size()];
  }
  if (hallada) {
    if (r->encache >= 0 && r->encache < ndircache) {  // the entry's index, kept with it, never changes
      bbsactual = directorio[static_cast<std::size_t>(r->indice)];
      return;
    }
    // A name in other letter case finds what the name pass found for it.
    if (r->encache < 0 && r->ndir == nbbs && comparabbs(r->nombre, nombre) == 0) {
      if (r->indice >= 0) bbsactual = directorio[static_cast<std::size_t>(r->indice)];
      return;
    }
  }
  respuesta* anterior = hallada ? r : nullptr;  // what an earlier call from the address found
  if (r && strnlen(nombre, sizeof r->nombre) == sizeof r->nombre) r = nullptr;  // a name it cannot hold
  int16_t ncache = ndircache, ndir = nbbs;
  int encache;
  int indice = buscaentabla(direccion, nombre, &encache);
  if (anterior && ncache != ndircache) anterior->ndir = -1;  // the address is in the cache now
  // An answer that changed the tables is looked up once more before it is kept: the next call meets
  // the tables as they are now.
  if (!r || (encache < 0 && (ncache != ndircache || ndir != nbbs))) return;
  r->usada = true;
  copiatexto(r->direccion, direccion);
  copiatexto(r->nombre, nombre);
  r->encache = static_cast<int16_t>(encache);
  r->indice = static_cast<int16_t>(indice);
  r->ndir = nbbs;
}
