#include "platform/linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/terminal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static bool existe(const std::string& ruta) {
  struct stat st;
  return ::lstat(ruta.c_str(), &st) == 0;
}

static unsigned char mayusculanombre(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

static bool igualsincaso(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (mayusculanombre(static_cast<unsigned char>(*a)) != mayusculanombre(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

std::string resuelvenombre(const char* nombre) {
  std::string ruta(nombre);
  for (char& c : ruta)
    if (c == '\\') c = '/';
  if (ruta.empty() || existe(ruta)) return ruta;

  std::string hecho = ruta[0] == '/' ? "/" : "";
  std::size_t i = ruta[0] == '/' ? 1 : 0;
  bool perdido = false;  // once a component matches nothing, the rest stays as written
  while (i <= ruta.size()) {
    std::size_t j = ruta.find('/', i);
    if (j == std::string::npos) j = ruta.size();
    std::string parte = ruta.substr(i, j - i);
    std::string base = hecho.empty() ? "." : hecho;
    std::string elegido = parte;
    if (!perdido && !parte.empty() && parte != "." && parte != ".." && !existe(hecho + parte)) {
      perdido = true;
      if (DIR* d = ::opendir(base.c_str())) {
        std::vector<std::string> candidatos;
        while (dirent* e = ::readdir(d))
          if (igualsincaso(e->d_name, parte.c_str())) candidatos.emplace_back(e->d_name);
        ::closedir(d);
        if (!candidatos.empty()) {
          // Several names that differ only in case: the first in byte order, so runs agree.
          std::string mejor = candidatos[0];
          for (const auto& c : candidatos)
            if (c < mejor) mejor = c;
          elegido = mejor;
          perdido = false;
        }
      }
    }
    hecho += elegido;
    if (j < ruta.size()) hecho += '/';
    i = j + 1;
  }
  return hecho;
}

bool coincidepatron(const char* patron, const char* nombre) {
  if (*patron == '\0') return *nombre == '\0';
  if (*patron == '*') {
    for (const char* n = nombre;; ++n) {
      if (coincidepatron(patron + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  if (*nombre == '\0') return false;
  if (*patron != '?' && mayusculanombre(static_cast<unsigned char>(*patron)) != mayusculanombre(static_cast<unsigned char>(*nombre)))
    return false;
  return coincidepatron(patron + 1, nombre + 1);
}

// An ordinary file opened for writing is written behind the program's back, on a thread of its own:
// graba hands a block over and returns at once, and cierra waits for the last one and tells whether
// every write succeeded; the program only learns of a failed write when it closes the file, which is
// where it reports one.
namespace {
constexpr std::size_t TAMESCRITO = 64 * 1024;
constexpr uint32_t NESCRITOS = 4;
struct escritor {
  int fd;
  char bloques[NESCRITOS][TAMESCRITO];
  std::size_t largos[NESCRITOS];     // 0: no more blocks
  std::atomic<uint32_t> puestos{0};  // blocks handed over; block k sits in bloques[k % NESCRITOS]
  std::atomic<uint32_t> escritos{0};
  std::atomic<bool> error{false};
  std::thread hilo;
};
struct escrito {
  escritor* e = nullptr;  // none: written at once
  bool fallo = false;     // a write failed
};
std::map<int, escrito> escritores;  // the handles of the ordinary files open for writing
bool terminando = false;
}  // namespace

long doslinux::lee(int manejador, void* destino, std::size_t n) {
  for (;;) {
    ssize_t r = ::read(manejador, destino, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

static long escribe(int fd, const void* origen, std::size_t n) {
  for (;;) {
    ssize_t r = ::write(fd, origen, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

// The thread of a file written behind: each block in full, in order, up to the empty one that closes
// the file. A failed write loses the rest of its block, as a failed graba does, and marks the file.
static void escribedetras(escritor* e) {
  for (uint32_t k = 0;; ++k) {
    while (e->puestos.load(std::memory_order_acquire) == k) e->puestos.wait(k, std::memory_order_acquire);
    std::size_t n = e->largos[k % NESCRITOS];
    if (n == 0) return;
    const char* p = e->bloques[k % NESCRITOS];
    while (n > 0) {
      long r = escribe(e->fd, p, n);
      if (r <= 0) {
        e->error.store(true, std::memory_order_relaxed);
        break;
      }
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    e->escritos.store(k + 1, std::memory_order_release);
    e->escritos.notify_one();
  }
}

// A block for the thread, copied into the next free place of its ring; an empty one ends the thread.
static void ponbloque(escritor* e, const char* p, std::size_t n) {
  uint32_t k = e->puestos.load(std::memory_order_relaxed);
  for (uint32_t v; k - (v = e->escritos.load(std::memory_order_acquire)) >= NESCRITOS;)
    e->escritos.wait(v, std::memory_order_acquire);
  if (n > 0) std::memcpy(e->bloques[k % NESCRITOS], p, n);
  e->largos[k % NESCRITOS] = n;
  e->puestos.store(k + 1, std::memory_order_release);
  e->puestos.notify_one();
}

// Writes what is still on its way and ends the thread; what the writes came to stays in `fallo`.
static void acabaescrito(escrito& x) {
  if (!x.e) return;
  ponbloque(x.e, nullptr, 0);
  x.e->hilo.join();
  x.fallo = x.fallo || x.e->error.load(std::memory_order_relaxed);
  delete x.e;
  x.e = nullptr;
}

// The end of the program writes out every file still on its way, streams left open included; from
// then on every write is made at once.
static void acabaescritos() {
  terminando = true;
  for (auto& [h, x] : escritores) acabaescrito(x);
}

// The thread of a file opened for writing, from its opening, so that a run holds the same memory
// whatever its files come to; without a thread (none can be had) the file is written at once.
static void empiezaescrito(int manejador) {
  static bool registrada = false;
  if (!registrada) std::atexit(acabaescritos);
  registrada = true;
  escrito& x = escritores[manejador];
  x = escrito{};
  // Zeroed, which touches every page of it now.
  x.e = new (std::nothrow) escritor();
  if (!x.e) return;
  x.e->fd = manejador;
  try {
    x.e->hilo = std::thread(escribedetras, x.e);
  } catch (const std::system_error&) {
    delete x.e;
    x.e = nullptr;
  }
}

int doslinux::abre(const char* nombre, modofichero modo) {
  std::string ruta = resuelvenombre(nombre);
  int banderas = O_RDONLY;
  if (modo == modofichero::escritura) banderas = O_WRONLY | O_CREAT | O_TRUNC;
  if (modo == modofichero::agregar) banderas = O_WRONLY | O_CREAT | O_APPEND;
  int h = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
  if (h < 0) return -1;
  struct stat st;
  if (::fstat(h, &st) == 0 && S_ISDIR(st.st_mode) && modo == modofichero::lectura) {
    ::close(h);
    return -1;
  }
  if (modo != modofichero::lectura && !terminando && ::fstat(h, &st) == 0 && S_ISREG(st.st_mode)) empiezaescrito(h);
  return h;
}

long doslinux::graba(int manejador, const void* origen, std::size_t n) {
  auto it = escritores.find(manejador);
  if (it == escritores.end() || terminando || !it->second.e) return escribe(manejador, origen, n);
  for (std::size_t hecho = 0; hecho < n;) {
    std::size_t m = std::min(n - hecho, TAMESCRITO);
    ponbloque(it->second.e, static_cast<const char*>(origen) + hecho, m);
    hecho += m;
  }
  return static_cast<long>(n);
}

bool doslinux::leeaparte(int manejador) {
  struct stat st;
  return ::fstat(manejador, &st) == 0 && S_ISREG(st.st_mode);
}

int doslinux::cierra(int manejador) {
  bool fallo = false;
  auto it = escritores.find(manejador);
  if (it != escritores.end()) {
    acabaescrito(it->second);
    fallo = it->second.fallo;
    escritores.erase(it);
  }
  return ::close(manejador) == 0 && !fallo ? 0 : -1;
}

int doslinux::borra(const char* nombre) { return ::unlink(resuelvenombre(nombre).c_str()) == 0 ? 0 : -1; }

std::vector<std::string> doslinux::busca(const char* patron) {
  std::string p(patron);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::size_t barra = p.rfind('/');
  std::string carpeta = barra == std::string::npos ? "" : p.substr(0, barra + 1);
  std::string nombres = barra == std::string::npos ? p : p.substr(barra + 1);
  std::string ruta = carpeta.empty() ? "." : resuelvenombre(carpeta.c_str());
  std::vector<std::string> hallados;
  DIR* d = ::opendir(ruta.c_str());
  if (!d) return hallados;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;  // dot-files are the hidden files here
    if (!coincidepatron(nombres.c_str(), e->d_name)) continue;
    struct stat st;
    std::string completo = ruta + "/" + e->d_name;
    if (::stat(completo.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    hallados.emplace_back(e->d_name);
  }
  ::closedir(d);
  return hallados;
}

fechahora doslinux::reloj() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return fechahora{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void doslinux::errorestandar(const char* texto) {
  if (vista) vista->antesdeerror();
  std::fputs(texto, stderr);
  std::fflush(stderr);
}

void doslinux::alsalir(void (*manejador)()) { std::atexit(manejador); }

void doslinux::termina(int codigo) { std::exit(codigo); }

// Code page 437, 0x80 to 0xFF.
static const char16_t altos[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The glyphs that the PC screen shows for the control codes 0x00 to 0x1F.
static const char16_t bajos[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

static void ponutf8(char16_t u, std::string& destino) {
  if (u < 0x80) {
    destino += static_cast<char>(u);
  } else if (u < 0x800) {
    destino += static_cast<char>(0xC0 | (u >> 6));
    destino += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    destino += static_cast<char>(0xE0 | (u >> 12));
    destino += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    destino += static_cast<char>(0x80 | (u & 0x3F));
  }
}

void cp437autf8(unsigned char c, std::string& destino) {
  if (c < 0x80) {
    destino += static_cast<char>(c);
    return;
  }
  ponutf8(altos[c - 0x80], destino);
}

void glifocp437(unsigned char c, std::string& destino) {
  if (c < 0x20)
    ponutf8(bajos[c], destino);
  else if (c == 0x7F)
    ponutf8(0x2302, destino);
  else
    cp437autf8(c, destino);
}

// The UTF-8 of the code page 437 bytes from 0x80, worked out once: plain mode converts every line.
struct utf8alto {
  char bytes[3];
  uint8_t n;
};
static const std::array<utf8alto, 128>& tablautf8() {
  static const std::array<utf8alto, 128> tabla = [] {
    std::array<utf8alto, 128> t{};
    for (int c = 0x80; c <= 0xFF; ++c) {
      std::string s;
      cp437autf8(static_cast<unsigned char>(c), s);
      utf8alto& u = t[static_cast<std::size_t>(c - 0x80)];
      u.n = static_cast<uint8_t>(s.size());
      std::memcpy(u.bytes, s.data(), s.size());
    }
    return t;
  }();
  return tabla;
}

// Flags the bytes of v that plain mode cannot copy as they are: from 0x80 (code page 437 above ASCII)
// and below 0x0E (the control codes up to CR). The lowest flag is exact, those above it may be false.
static uint64_t especiales(uint64_t v) {
  return (((v - 0x0E0E0E0E0E0E0E0Eull) & ~v) | v) & 0x8080808080808080ull;
}

// Converts the text into buffer, which holds n bytes already and room for capacidad; a full buffer
// goes to f.
static void convierte(const char* texto, std::FILE* f, char* buffer, std::size_t capacidad, std::size_t& n) {
  const auto& altos8 = tablautf8();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
  const unsigned char* const fin = p + std::strlen(texto);
  while (p < fin) {
    if (n > capacidad - 16) {
      std::fwrite(buffer, 1, n, f);
      n = 0;
    }
    // Plain ASCII goes over sixteen bytes at a time with vector instructions where the processor has
    // them, eight at a time otherwise and after them.
#if defined(__SSE2__)
    if (fin - p >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + n), v);
      unsigned m = static_cast<unsigned>(_mm_movemask_epi8(v)) |
                   static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8('\r')), v)));
      if (m == 0) {
        p += 16;
        n += 16;
        continue;
      }
      int k = std::countr_zero(m);
      p += k;
      n += static_cast<std::size_t>(k);
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      if (fin - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        std::memcpy(buffer + n, &v, 8);
        uint64_t m = especiales(v);
        if (m == 0) {
          p += 8;
          n += 8;
          continue;
        }
        int k = std::countr_zero(m) / 8;
        p += k;
        n += static_cast<std::size_t>(k);
      }
    }
    unsigned char c = *p++;
    if (c >= 0x80) {
      const utf8alto& u = altos8[c - 0x80];
      std::memcpy(buffer + n, u.bytes, 3);
      n += u.n;
    } else if (c != '\r' && c != '\a' && c != '\b') {  // a line is a line; no bells in a log
      buffer[n++] = static_cast<char>(c);
    }
  }
}

void presentadorplano::vacia() {
  std::fwrite(pendiente, 1, npendiente, normal);
  npendiente = 0;
}

void presentadorplano::salida(const char* texto, clasetexto clase) {
  if (clase == clasetexto::adorno) return;
  if (clase == clasetexto::normal) {
    convierte(texto, normal, pendiente, sizeof pendiente, npendiente);
    if (inmediato) {
      vacia();
      std::fflush(normal);
    }
    return;
  }
  // An error line comes after everything before it, and at once.
  vacia();
  std::fflush(normal);
  char trozo[1024];
  std::size_t n = 0;
  convierte(texto, errores, trozo, sizeof trozo, n);
  std::fwrite(trozo, 1, n, errores);
  std::fflush(errores);
}

void presentadorplano::antesdeerror() {
  vacia();
  std::fflush(normal);
}

void presentadorplano::final() {
  vacia();
  std::fflush(normal);
}

// Interrupted from the keyboard or by the system, the run ends without its exit handlers; the terminal
// gets its colours and its cursor back before the signal takes its ordinary course.
static void alinterrumpir(int senal) {
  static const char normal[] = "\x1b[0m\x1b[?25h\r\n";
  ssize_t escrito = ::write(STDOUT_FILENO, normal, sizeof normal - 1);
  (void)escrito;
  ::signal(senal, SIG_DFL);
  ::raise(senal);
}

static void vigilainterrupciones() {
  for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (::signal(senal, alinterrumpir) == SIG_IGN) ::signal(senal, SIG_IGN);  // ignored by our caller: stays so
}

presentador* eligepresentador(consolavirtual* con) {
  static presentadorplano plano;
  static presentadorterminal terminal(con, STDOUT_FILENO);
  winsize w{};
  if (!::isatty(STDOUT_FILENO)) return &plano;  // a pipe or a file takes the lines in large blocks
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0 || w.ws_col < COLUMNAS || w.ws_row < FILAS) {
    plano.inmediato = true;  // a person reads the lines as they come
    return &plano;
  }
  terminal.con = con;
  vigilainterrupciones();
  return &terminal;
}
