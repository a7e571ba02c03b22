// File services on Linux for names as DOS programs write them: '\\' as separator, each component
// matched without regard to case, the exact name first; and the search by pattern for stored messages.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/linux.h"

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
  // A '*' takes as little as it can; on a mismatch the latest '*' takes one character more. Going
  // back to the latest one is enough, so a pattern of many '*' costs no more than a table would.
  const char* estrella = nullptr;  // the latest '*' of the pattern
  const char* tomado = nullptr;    // where the name stood when that '*' was last given a character
  while (*nombre) {
    if (*patron == '*') {
      estrella = patron++;
      tomado = nombre;
    } else if (*patron && (*patron == '?' || mayusculanombre(static_cast<unsigned char>(*patron)) ==
                                                 mayusculanombre(static_cast<unsigned char>(*nombre)))) {
      ++patron;
      ++nombre;
    } else if (estrella) {
      patron = estrella + 1;
      nombre = ++tomado;
    } else {
      return false;
    }
  }
  while (*patron == '*') ++patron;
  return *patron == '\0';
}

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

int doslinux::abre(const char* nombre, modofichero modo) {
  std::string ruta = resuelvenombre(nombre);
  int banderas = O_RDONLY;
  if (modo == modofichero::escritura) banderas = O_WRONLY | O_CREAT | O_TRUNC;
  if (modo == modofichero::agregar) banderas = O_WRONLY | O_CREAT | O_APPEND;
  int h = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
  if (h < 0) return -1;
  struct stat st;
  if (modo == modofichero::lectura && ::fstat(h, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(h);
    return -1;
  }
  return h;
}

long doslinux::graba(int manejador, const void* origen, std::size_t n) { return escribe(manejador, origen, n); }

int doslinux::cierra(int manejador) { return ::close(manejador) == 0 ? 0 : -1; }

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

