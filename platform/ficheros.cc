// File services on Linux for names as DOS programs write them: '\\' as separator, each component
// matched without regard to case, the exact name first; and the search by pattern for stored messages.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/comunes.h"
#include "platform/linux.h"
#include "platform/transaccion.h"

static bool existe(const std::string& ruta) {
  struct stat st;
  return ::lstat(ruta.c_str(), &st) == 0;
}


static bool igualsincaso(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (mayuscula(static_cast<unsigned char>(*a)) != mayuscula(static_cast<unsigned char>(*b))) return false;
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
    } else if (*patron && (*patron == '?' || mayuscula(static_cast<unsigned char>(*patron)) ==
                                                 mayuscula(static_cast<unsigned char>(*nombre)))) {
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
  // A log that comes slowly (a pipe, a FIFO, a network folder) must not leave the screen behind it:
  // what has changed is shown before a read that would wait.
  pollfd listo{manejador, POLLIN, 0};
  if (vista && ::poll(&listo, 1, 0) == 0) vista->antesdeesperar();
  for (;;) {
    ssize_t r = ::read(manejador, destino, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

// Devices, FIFOs and whatever else is not an ordinary file (a printer, /dev/stdout) are written
// directly, as before; an ordinary file, or a name that does not exist yet, through a temporary.
static bool directo(const std::string& ruta) {
  struct stat st;
  return ruta.compare(0, 5, "/dev/") == 0 || (::stat(ruta.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
}

int doslinux::abre(const char* nombre, modofichero modo) {
  std::string ruta = resuelvenombre(nombre);
  int h = -1;
  switch (modo) {
    case modofichero::lectura:
      h = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case modofichero::relectura:
      h = abrependiente(ruta, O_RDONLY);
      if (h == -1) h = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      break;
    case modofichero::escritura:
      h = directo(ruta) ? ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                        : createmporal(ruta, nombre, clasefinal::informe, false);
      break;
    case modofichero::agregar:
      if (directo(ruta)) {
        h = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
      } else {
        h = abrependiente(ruta, O_WRONLY | O_APPEND);
        if (h < 0) h = createmporal(ruta, nombre, clasefinal::informe, h == -1);  // -2: deleted, so empty
      }
      break;
    case modofichero::mensaje:
      h = createmporal(ruta, nombre, clasefinal::mensaje, false);
      break;
  }
  if (h < 0) return -1;
  struct stat st;
  // A folder is no file to read; a file read back is an ordinary one or none.
  if ((modo == modofichero::lectura || modo == modofichero::relectura) &&
      (::fstat(h, &st) != 0 || S_ISDIR(st.st_mode) || (modo == modofichero::relectura && !S_ISREG(st.st_mode)))) {
    ::close(h);
    return -1;
  }
  return h;
}

long doslinux::graba(int manejador, const void* origen, std::size_t n) {
  for (;;) {
    ssize_t r = ::write(manejador, origen, n);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

int doslinux::cierra(int manejador) { return ::close(manejador) == 0 ? 0 : -1; }

int doslinux::borra(const char* nombre) {
  borraalfinal(resuelvenombre(nombre), nombre);
  return 0;
}

int doslinux::confirma(fallofinal* fallo) {
  clasefinal clase;
  if (confirmatodo(&fallo->nombre, &clase)) return 0;
  fallo->mensaje = clase == clasefinal::mensaje;
  return -1;
}

void doslinux::descarta() { descartatodo(); }

bool doslinux::bloquea(void (*avisa)()) {
  // The lock is on the node folder itself, so that no file is added to it; the kernel lets it go
  // however the run ends.
  static int carpeta = -1;
  if (carpeta < 0) carpeta = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (carpeta < 0) return true;  // a folder that cannot be opened cannot be shared either
  if (::flock(carpeta, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) return true;
  avisa();
  for (int i = 0; i < esperabloqueo * 10; ++i) {
    ::usleep(100000);
    if (::flock(carpeta, LOCK_EX | LOCK_NB) == 0) return true;
  }
  return false;
}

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

