/*
 * Carries out file, clock and process requests with POSIX and C library calls, and turns code page
 * 437 text into UTF-8. Opening, deleting and searching all pass their path through resuelvenombre
 * first, so DOS spelling and letter case are settled before the kernel sees a name. Plain output
 * goes through aplano and cp437autf8 to the stdio streams, where stdout is flushed before an error
 * so that the two keep their order. eligepresentador decides between plain lines and the full
 * screen, and sets the signal handlers only for the full screen.
 */
#include "platform/linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/terminal.h"

// Looks at the name itself, so a symbolic link whose target is gone still counts as existing.
static bool existe(const std::string& ruta) {
  struct stat st;
  return ::lstat(ruta.c_str(), &st) == 0;
}

// Only ASCII letters fold; accented bytes must match exactly, whatever the locale.
static unsigned char mayusculanombre(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

static bool igualsincaso(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (mayusculanombre(static_cast<unsigned char>(*a)) != mayusculanombre(static_cast<unsigned char>(*b))) return false;
  // The loop ends with the shorter name, so this is true only when both ended together.
  return *a == *b;
}

std::string resuelvenombre(const char* nombre) {
  std::string ruta(nombre);
  for (char& c : ruta)
    if (c == '\\') c = '/';
  // The exact name wins here, before any folding.
  if (ruta.empty() || existe(ruta)) return ruta;

  std::string hecho = ruta[0] == '/' ? "/" : "";
  std::size_t i = ruta[0] == '/' ? 1 : 0;
  bool perdido = false;  // once a component matches nothing, the rest stays as written
  // The bound includes the end so that a trailing '/' yields one last, empty component, which is
  // copied as it is; i then passes the size and the loop ends.
  while (i <= ruta.size()) {
    std::size_t j = ruta.find('/', i);
    if (j == std::string::npos) j = ruta.size();
    std::string parte = ruta.substr(i, j - i);
    std::string base = hecho.empty() ? "." : hecho;
    std::string elegido = parte;
    // Empty components (from "//"), "." and ".." are copied without a search.
    if (!perdido && !parte.empty() && parte != "." && parte != ".." && !existe(hecho + parte)) {
      // Assumed lost until a match is found, so a folder that cannot be opened counts as no match
      // too.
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

// Works by recursion: '*' tries every remaining tail of the name, the empty one included. "*.msg"
// against "1.msg" fails at "1.msg" and succeeds at ".msg". The dot is an ordinary character, so
// "*.*" needs one in the name.
bool coincidepatron(const char* patron, const char* nombre) {
  if (*patron == '\0') return *nombre == '\0';
  if (*patron == '*') {
    for (const char* n = nombre;; ++n) {
      if (coincidepatron(patron + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  // The name has run out while the pattern still wants a character, which '?' does too.
  if (*nombre == '\0') return false;
  if (*patron != '?' && mayusculanombre(static_cast<unsigned char>(*patron)) != mayusculanombre(static_cast<unsigned char>(*nombre)))
    return false;
  return coincidepatron(patron + 1, nombre + 1);
}

int doslinux::abre(const char* nombre, modofichero modo) {
  std::string ruta = resuelvenombre(nombre);
  int banderas = O_RDONLY;
  if (modo == modofichero::escritura) banderas = O_WRONLY | O_CREAT | O_TRUNC;
  if (modo == modofichero::agregar) banderas = O_WRONLY | O_CREAT | O_APPEND;
  int h = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
  if (h < 0) return -1;
  struct stat st;
  // Linux lets a directory be opened for reading, so it is turned away here; opening one for
  // writing already fails in open().
  if (modo == modofichero::lectura && ::fstat(h, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(h);
    return -1;
  }
  return h;
}

// A signal that arrives before any data restarts the read; a short count is handed back as it is.
long doslinux::lee(int manejador, void* destino, std::size_t n) {
  for (;;) {
    ssize_t r = ::read(manejador, destino, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

// May return fewer bytes than n, which the caller has to compare for itself.
long doslinux::graba(int manejador, const void* origen, std::size_t n) {
  for (;;) {
    ssize_t r = ::write(manejador, origen, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

// Not retried after a signal: Linux has released the descriptor even then, and its number may
// already be in use again.
int doslinux::cierra(int manejador) { return ::close(manejador) == 0 ? 0 : -1; }

int doslinux::borra(const char* nombre) { return ::unlink(resuelvenombre(nombre).c_str()) == 0 ? 0 : -1; }

// Wildcards work only after the last separator; the folder part is resolved as a path. Names come
// in the order readdir gives them, which is not sorted.
std::vector<std::string> doslinux::busca(const char* patron) {
  std::string p(patron);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::size_t barra = p.rfind('/');
  // The separator is kept so that "\*.msg" gives "/", not an empty folder, which would mean the
  // current one.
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
    // stat follows links, so a link to an ordinary file is listed; a file that vanished since
    // readdir is passed over.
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
  // tm counts years from 1900 and months from 0.
  return fechahora{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void doslinux::errorestandar(const char* texto) {
  // Text still buffered for stdout has to go out before the error; without a presenter there is
  // none to ask.
  if (vista) vista->antesdeerror();
  std::fputs(texto, stderr);
  std::fflush(stderr);
}

void doslinux::alsalir(void (*manejador)()) { std::atexit(manejador); }

// exit runs the routines registered through alsalir, the latest first.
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

// Three bytes are enough, since the tables hold no surrogates. 0x00E9 becomes C3 A9, and 0x2500
// becomes E2 94 80.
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

// Control codes pass unchanged here, so line feeds still work; glifocp437 is the one that draws
// them as glyphs.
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

static std::string aplano(const char* texto) {
  std::string s;
  // Read as unsigned, or bytes from 0x80 up would be negative where char is signed.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto); *p; ++p) {
    if (*p == '\r' || *p == '\a' || *p == '\b') continue;  // a line is a line; no bells in a log
    cp437autf8(*p, s);
  }
  return s;
}

void presentadorplano::salida(const char* texto, clasetexto clase) {
  if (clase == clasetexto::adorno) return;
  std::string s = aplano(texto);
  // stdout is flushed first so that the error lands after the text before it when both reach the
  // same place.
  if (clase == clasetexto::error) {
    std::fflush(stdout);
    std::fputs(s.c_str(), stderr);
    std::fflush(stderr);
  } else {
    std::fputs(s.c_str(), stdout);
  }
}

void presentadorplano::antesdeerror() { std::fflush(stdout); }

void presentadorplano::final() { std::fflush(stdout); }

// Interrupted from the keyboard or by the system, the run ends without its exit handlers; the terminal
// gets its colours and its cursor back before the signal takes its ordinary course.
static void alinterrumpir(int senal) {
  static const char normal[] = "\x1b[0m\x1b[?25h\r\n";
  // write may be called inside a signal handler, which the stdio functions may not; the length
  // leaves out the closing NUL.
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
  // The order matters: w holds a size only once ioctl has succeeded. A window smaller than
  // COLUMNAS by FILAS gets plain lines.
  if (!::isatty(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0 || w.ws_col < COLUMNAS || w.ws_row < FILAS)
    return &plano;
  // The static object is built on the first call only, so a later call with another console has to
  // set it here.
  terminal.con = con;
  vigilainterrupciones();
  return &terminal;
}
