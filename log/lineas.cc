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
constexpr uint32_t NTROZOS = 8;
constexpr std::size_t TAMTROZO = 64 * 1024;
constexpr int LINEASTROZO = 8192;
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

// Where the system lets a file be read from another thread, a thread of its own reads it through
// the buffer above and lays its lines into blocks of a ring: the texts one after another, each with
// its NUL, and their lengths apart. The pass takes them from the blocks while the thread works on.
struct trozolineas {
  char texto[TAMTROZO];
  uint16_t largos[LINEASTROZO];
  int nlineas;
  bool ultimo;  // the file ends with this block
  bool error;   // ... because a read failed
};
struct lineasdelante {
  ficherolineas* fichero;  // the reader the thread works through, as any reader works
  trozolineas trozos[NTROZOS];
  std::atomic<uint32_t> hechos{0};   // blocks made, in order; block k sits in trozos[k % NTROZOS]
  std::atomic<uint32_t> tomados{0};  // blocks done with and given back
  std::atomic<bool> basta{false};    // the file is being closed: no more blocks
  std::thread hilo;
  bool acabado = false;   // the pass has taken the last block
  bool error = false;     // ... which ended on a failed read
  bool entomado = false;  // the pass holds a block, whose lines may still be in use
  lineasdelante* siguiente = nullptr;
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

// The thread that reads ahead: block after block of lines while there is room, until the last one.
// When the ring is full it waits for half of it to be free, and the pass only wakes it then: a
// wake-up costs a call into the system.
static void leedelante(lineasdelante* l) {
  ficherolineas* f = l->fichero;
  char* pendiente = nullptr;  // a line that did not fit the block before
  for (uint32_t k = 0;; ++k) {
    for (uint32_t hueco = 1;;) {
      if (l->basta.load(std::memory_order_acquire)) return;
      uint32_t tomados = l->tomados.load(std::memory_order_acquire);
      if (k - tomados <= NTROZOS - hueco) break;
      hueco = NTROZOS / 2;
      l->tomados.wait(tomados, std::memory_order_acquire);
    }
    trozolineas* t = &l->trozos[k % NTROZOS];
    std::size_t usado = 0;
    int nlineas = 0;
    bool ultimo = false;
    for (;;) {
      if (!pendiente && f->primero < f->nsaltos) {
        // Every line whose line feed is buffered, in one copy: what leelinea would hand out one by one.
        if (usado + TAMLINEAS + 1 > TAMTROZO || nlineas + TAMLINEAS > LINEASTROZO) break;
        char* desde = f->posicion;
        char* p = desde;
        while (f->primero < f->nsaltos) {
          char* q = f->inicio + f->saltos[f->primero++];
          *q = '\0';
          t->largos[nlineas++] = static_cast<uint16_t>(q - p);
          p = q + 1;
        }
        std::memcpy(t->texto + usado, desde, static_cast<std::size_t>(p - desde));
        usado += static_cast<std::size_t>(p - desde);
        f->posicion = p;
        continue;
      }
      // A line that takes a refill of the buffer, or a cut, or the end.
      char* linea = pendiente ? pendiente : leelinea(f);
      pendiente = nullptr;
      if (!linea) {
        ultimo = true;
        break;
      }
      auto n = static_cast<uint16_t>(f->largo);
      if (usado + n + 1u > TAMTROZO || nlineas + 1 > LINEASTROZO) {  // the next block begins with it
        pendiente = linea;
        break;
      }
      std::memcpy(t->texto + usado, linea, n + 1u);
      t->largos[nlineas++] = n;
      usado += n + 1u;
    }
    t->nlineas = nlineas;
    t->ultimo = ultimo;
    t->error = ultimo && f->crudo->error;
    l->hechos.store(k + 1, std::memory_order_release);
    l->hechos.notify_one();
    if (ultimo) return;
  }
}

// The files read ahead and not closed yet: the end of the program stops their threads before the
// rest of the program goes away under them.
static lineasdelante* delante = nullptr;

static void detienelectura(lineasdelante* l) {
  l->basta.store(true, std::memory_order_release);
  l->tomados.fetch_add(1, std::memory_order_release);
  l->tomados.notify_all();
  if (l->hilo.joinable()) l->hilo.join();
  for (lineasdelante** p = &delante; *p; p = &(*p)->siguiente)
    if (*p == l) {
      *p = l->siguiente;
      break;
    }
}

static void detienetodas() {
  while (delante) detienelectura(delante);
}

// Reads the file with the buffer itself; nullptr when it cannot be opened or its first read fails.
static ficherolineas* abredirecto(int h) {
  ficherolineas* f = new (std::nothrow) ficherolineas;
  if (!f) return nullptr;
  f->crudo = new (std::nothrow) textocrudo;
  if (!f->crudo) {
    delete f;
    return nullptr;
  }
  f->manejador = static_cast<int16_t>(h);
  f->inicio = f->buffer;
  f->primero = f->nsaltos = 0;
  f->delante = nullptr;
  f->lista = nullptr;
  f->largos = f->finlargos = nullptr;
  long n = leetexto(f, f->buffer, TAMLINEAS);
  if (n < 0) {
    delete f->crudo;
    delete f;
    return nullptr;
  }
  f->buffer[n] = '\0';
  f->crudo->final = f->buffer + n;
  f->posicion = f->inicio;
  return f;
}

ficherolineas* abrelineas(const char* nombre) {
  int h = sistema->abre(nombre, modofichero::lectura);
  if (h < 0) return nullptr;
  ficherolineas* f = abredirecto(h);
  if (!f) {
    sistema->cierra(h);
    return nullptr;
  }
  if (!sistema->leeaparte(h)) return f;
  // The pass gets a handle of its own that takes the lines the thread makes from the reader.
  ficherolineas* g = new (std::nothrow) ficherolineas;
  lineasdelante* l = g ? new (std::nothrow) lineasdelante() : nullptr;  // zeroed: every page touched now
  if (!l) {
    delete g;
    return f;
  }
  static bool registrada = false;
  if (!registrada) std::atexit(detienetodas);
  registrada = true;
  l->fichero = f;
  // A thread that cannot be had only means the file is read here, line by line.
  try {
    l->hilo = std::thread(leedelante, l);
  } catch (const std::system_error&) {
    delete l;
    delete g;
    return f;
  }
  l->siguiente = delante;
  delante = l;
  g->manejador = f->manejador;
  g->crudo = nullptr;
  g->inicio = g->posicion = g->buffer;
  g->buffer[0] = '\0';
  g->primero = g->nsaltos = 0;
  g->largo = 0;
  g->delante = l;
  g->lista = nullptr;
  g->largos = g->finlargos = nullptr;
  return g;
}

// The next block of lines made ahead, the one before given back; nullptr once the last is done.
static char* siguientetrozo(ficherolineas* g) {
  lineasdelante* l = g->delante;
  if (l->entomado) {
    uint32_t k = l->tomados.load(std::memory_order_relaxed);
    l->entomado = false;
    g->largos = g->finlargos = nullptr;
    if (l->trozos[k % NTROZOS].ultimo) {
      l->acabado = true;
      l->error = l->trozos[k % NTROZOS].error;
    }
    uint32_t tomados = l->tomados.fetch_add(1, std::memory_order_release) + 1;
    if (tomados % (NTROZOS / 2) == 0) l->tomados.notify_one();
  }
  for (;;) {
    if (l->acabado) return nullptr;
    uint32_t k = l->tomados.load(std::memory_order_relaxed);
    for (uint32_t h; (h = l->hechos.load(std::memory_order_acquire)) == k;) l->hechos.wait(h, std::memory_order_acquire);
    trozolineas* t = &l->trozos[k % NTROZOS];
    l->entomado = true;
    g->lista = t->texto;
    g->largos = t->largos;
    g->finlargos = t->largos + t->nlineas;
    if (t->nlineas > 0) return leelinea(g);
    // An empty block is only the last one, the file ending where the block before ended.
    l->entomado = false;
    g->largos = g->finlargos = nullptr;
    if (t->ultimo) {
      l->acabado = true;
      l->error = t->error;
    }
    l->tomados.fetch_add(1, std::memory_order_release);
  }
}

char* leelinearelleno(ficherolineas* f) {
  if (f->delante) return siguientetrozo(f);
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
  if (lineasdelante* l = f->delante) {
    detienelectura(l);
    ficherolineas* interno = l->fichero;
    delete l;
    delete f;
    f = interno;
  }
  sistema->cierra(f->manejador);
  delete f->crudo;
  delete f;
}

// A file read ahead tells of a failed read once the pass has taken the lines before it, as the
// reader does when read directly: the thread may have met it further on.
bool errorlineas(const ficherolineas* f) { return f->delante ? f->delante->error : f->crudo->error; }
