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

// What stands at a final name. An ordinary file, a symbolic link (whatever it points to: the link
// itself is replaced, never written through) or nothing: the file goes through a temporary. A FIFO
// or a character device (a printer, a terminal) standing there itself, or any name in /dev (where
// /dev/stdout is itself a link): written directly, as before. Anything else (a block device, a
// socket, a folder) cannot be written.
enum class destino { temporal, directo, ninguno };

static destino destinode(const std::string& ruta) {
  if (ruta.compare(0, 5, "/dev/") == 0) return destino::directo;
  struct stat st;
  if (::lstat(ruta.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return destino::temporal;
  return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) ? destino::directo : destino::ninguno;
}

// A file written directly, opened without waiting: a FIFO that nobody reads is an error at once, not
// a run that holds its folder until someone does. Then its writes wait as any others. -1 when it
// cannot be opened; -2 when what stands there now is no longer a FIFO or a device.
static int abredirecto(const std::string& ruta, int banderas) {
  bool dev = ruta.compare(0, 5, "/dev/") == 0;
  int fd = ::open(ruta.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (dev ? banderas | O_CREAT : O_NOFOLLOW | (banderas & O_APPEND)),
                  0666);
  if (fd < 0) return -1;
  struct stat st;
  int estado = ::fcntl(fd, F_GETFL);
  if (estado == -1 || ::fcntl(fd, F_SETFL, estado & ~O_NONBLOCK) == -1 || ::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  if (!dev && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
    ::close(fd);
    return -2;
  }
  return fd;
}

// A report, NIVARO.DAT or a device: directly, through a temporary, or not at all.
static int abreescritura(const std::string& ruta, const char* nombre, bool agregando) {
  destino d = destinode(ruta);
  if (d == destino::ninguno) return -1;
  if (d == destino::directo) {
    int h = abredirecto(ruta, agregando ? O_APPEND : O_TRUNC);
    if (h != -2) return h;
  }
  if (!agregando) return createmporal(ruta, nombre, clasefinal::informe, false);
  int h = abrependiente(ruta, O_WRONLY | O_APPEND);
  return h >= 0 ? h : createmporal(ruta, nombre, clasefinal::informe, h == -1);  // -2: deleted, so empty
}

int doslinux::abre(const char* nombre, modofichero modo) {
  std::string ruta = resuelvenombre(nombre);
  int h = -1;
  switch (modo) {
    case modofichero::lectura:
      h = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case modofichero::relectura:
      // A FIFO there is no file of the program's: it is not waited for.
      h = abrependiente(ruta, O_RDONLY);
      if (h == -1) h = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      break;
    case modofichero::escritura:
      h = abreescritura(ruta, nombre, false);
      break;
    case modofichero::agregar:
      h = abreescritura(ruta, nombre, true);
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

int doslinux::recupera(bool deshacer, std::string* fallo) { return recuperadiario(deshacer, fallo); }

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

