#include "log/lineas.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace {
constexpr std::size_t TAMCRUDO = 64 * 1024;
constexpr uint32_t NBLOQUES = 8;
}

// What text mode keeps of one read of the operating system (every CR and NUL dropped, nothing from a
// Ctrl-Z on), and where its line feeds fall.
struct bloquetexto {
  char texto[TAMCRUDO];
  uint16_t saltos[TAMCRUDO];  // offsets of the line feeds in texto, in order
  std::size_t n;
  int nsaltos;
  bool fin;    // nothing comes after this block: the end of the file, a Ctrl-Z or a read error
  bool error;  // ... a read error
};

// The operating system is read in large blocks, turned into text a block at a time; the line buffer
// above is filled from the text exactly as the old reader filled it from DOS, in whole multiples of
// 512 bytes, and the offsets of the line feeds go with it, so that handing out a line does not scan
// its bytes again. Where the system lets a file be read from another thread, the blocks are read and
// turned into text ahead, on a thread of their own, while the pass works on the lines.
struct textocrudo {
  int manejador;
  char crudo[TAMCRUDO];  // one read, as the system gave it
  bloquetexto bloques[NBLOQUES];
  std::atomic<uint32_t> hechos{0};   // blocks made, in order; block k sits in bloques[k % NBLOQUES]
  std::atomic<uint32_t> tomados{0};  // blocks used up and given back
  std::atomic<bool> basta{false};    // the file is being closed: no more blocks
  bool aparte = false;               // the blocks are made on a thread of their own
  std::thread hilo;
  textocrudo* siguiente = nullptr;   // the other files read ahead, for the end of the program
  // Where the buffer is filled from: the block in use and the place in it.
  bloquetexto* actual = nullptr;
  std::size_t leido = 0;
  int salto = 0;
  bool acabado = false, error = false;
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

// The next block of text: one read of the file, translated.
static void haztexto(textocrudo* t, bloquetexto* b) {
  b->n = 0;
  b->nsaltos = 0;
  b->fin = b->error = false;
  long r = sistema->lee(t->manejador, t->crudo, TAMCRUDO);
  if (r <= 0) {
    b->fin = true;
    b->error = r < 0;
    return;
  }
  const char* s = t->crudo;
  const char* const fin = s + r;
  char* d = b->texto;
  // In locals: the bytes stored through d could be any of the fields as far as the compiler knows.
  uint16_t* const saltos = b->saltos;
  int nsaltos = 0;
  while (s < fin) {
    std::size_t hay = static_cast<std::size_t>(fin - s);
    std::size_t k = copiallano(d, s, hay);
    s += k;
    d += k;
    if (k == hay) break;
    if (s[0] == '\r' && fin - s >= 2 && s[1] == '\n') {  // the usual end of a line, taken in one step
      saltos[nsaltos++] = static_cast<uint16_t>(d - b->texto);
      *d++ = '\n';
      s += 2;
      continue;
    }
    char c = *s++;
    if (c == '\x1a') {
      b->fin = true;
      break;
    }
    if (c == '\r' || c == '\0') continue;
    if (c == '\n') saltos[nsaltos++] = static_cast<uint16_t>(d - b->texto);
    *d++ = c;
  }
  b->n = static_cast<std::size_t>(d - b->texto);
  b->nsaltos = nsaltos;
}

// The thread that reads ahead: block after block while there is room, until the last one. When the
// ring is full it waits for half of it to be free, and the reader only wakes it then: a wake-up costs
// a call into the system.
static void leedelante(textocrudo* t) {
  for (uint32_t k = 0;; ++k) {
    for (uint32_t hueco = 1;;) {
      if (t->basta.load(std::memory_order_acquire)) return;
      uint32_t tomados = t->tomados.load(std::memory_order_acquire);
      if (k - tomados <= NBLOQUES - hueco) break;
      hueco = NBLOQUES / 2;
      t->tomados.wait(tomados, std::memory_order_acquire);
    }
    bloquetexto* b = &t->bloques[k % NBLOQUES];
    haztexto(t, b);
    t->hechos.store(k + 1, std::memory_order_release);
    t->hechos.notify_one();
    if (b->fin) return;
  }
}

// The files read ahead and not closed yet: the end of the program stops their threads before the
// rest of the program goes away under them.
static textocrudo* delante = nullptr;

static void detienelectura(textocrudo* t) {
  if (!t->aparte) return;
  t->basta.store(true, std::memory_order_release);
  t->tomados.fetch_add(1, std::memory_order_release);
  t->tomados.notify_all();
  t->hilo.join();
  t->aparte = false;
  for (textocrudo** p = &delante; *p; p = &(*p)->siguiente)
    if (*p == t) {
      *p = t->siguiente;
      break;
    }
}

static void detienetodas() {
  while (delante) detienelectura(delante);
}

// Up to n bytes of text into destino, with the offsets of their line feeds noted in the handle. Fills
// n unless the text ends; returns -1 when a read failed.
static long leetexto(ficherolineas* f, char* destino, std::size_t n) {
  textocrudo* t = f->crudo;
  std::size_t hecho = 0;
  int nsaltos = f->nsaltos;
  while (hecho < n) {
    if (!t->actual) {
      if (t->acabado) break;
      uint32_t k = t->tomados.load(std::memory_order_relaxed);
      bloquetexto* b = &t->bloques[k % NBLOQUES];
      if (t->aparte) {
        for (uint32_t h; (h = t->hechos.load(std::memory_order_acquire)) == k;)
          t->hechos.wait(h, std::memory_order_acquire);
      } else {
        haztexto(t, b);
      }
      t->actual = b;
      t->leido = 0;
      t->salto = 0;
    }
    bloquetexto* b = t->actual;
    std::size_t m = std::min(n - hecho, b->n - t->leido);
    std::memcpy(destino + hecho, b->texto + t->leido, m);
    // The line feeds of the piece, as offsets in the line buffer.
    int base = static_cast<int>(destino + hecho - f->inicio) - static_cast<int>(t->leido);
    std::size_t hasta = t->leido + m;
    int salto = t->salto;
    const int ultimo = b->nsaltos;
    const uint16_t* __restrict const de = b->saltos;
    uint16_t* __restrict const a = f->saltos;
    while (salto < ultimo && de[salto] < hasta) a[nsaltos++] = static_cast<uint16_t>(base + de[salto++]);
    t->salto = salto;
    t->leido = hasta;
    hecho += m;
    if (t->leido == b->n) {
      if (b->fin) {
        t->acabado = true;
        t->error = b->error;
      }
      t->actual = nullptr;
      // The block goes back to be made again.
      uint32_t tomados = t->tomados.fetch_add(1, std::memory_order_release) + 1;
      if (t->aparte && tomados % (NBLOQUES / 2) == 0) t->tomados.notify_one();
    }
  }
  f->nsaltos = static_cast<int16_t>(nsaltos);
  if (t->error) return -1;
  return static_cast<long>(hecho);
}

ficherolineas* abrelineas(const char* nombre) {
  ficherolineas* f = new (std::nothrow) ficherolineas;
  if (!f) return nullptr;
  textocrudo* t = f->crudo = new (std::nothrow) textocrudo;
  int h = f->crudo ? sistema->abre(nombre, modofichero::lectura) : -1;
  if (h < 0) {
    delete f->crudo;
    delete f;
    return nullptr;
  }
  f->manejador = static_cast<int16_t>(h);
  t->manejador = h;
  f->inicio = f->buffer;
  f->primero = f->nsaltos = 0;
  if (sistema->leeaparte(h)) {
    static bool registrada = false;
    if (!registrada) std::atexit(detienetodas);
    registrada = true;
    // A thread that cannot be had only means the blocks are made here, when they are needed.
    try {
      t->hilo = std::thread(leedelante, t);
      t->aparte = true;
      t->siguiente = delante;
      delante = t;
    } catch (const std::system_error&) {
    }
  }
  long n = leetexto(f, f->buffer, TAMLINEAS);
  if (n < 0) {
    detienelectura(t);
    sistema->cierra(h);
    delete f->crudo;
    delete f;
    return nullptr;
  }
  f->buffer[n] = '\0';
  t->final = f->buffer + n;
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
  detienelectura(f->crudo);
  sistema->cierra(f->manejador);
  delete f->crudo;
  delete f;
}

bool errorlineas(const ficherolineas* f) { return f->crudo->error; }
