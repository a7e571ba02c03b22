#include "platform/transaccion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/comunes.h"
#include "platform/linux.h"

namespace {
struct pendiente {
  std::string final;     // the file it stands for; for a message, the name it was begun under
  std::string nombre;    // as the program wrote it
  clasefinal clase;
  std::string temporal;  // empty once gone, or for a file that is only to be deleted
  int urgente;           // its place among the names the signal handler removes, or -1
  bool borrar;           // the final file is deleted when the run completes
};
std::vector<pendiente> pendientes;  // in the order the run began them
std::set<std::string> barridas;     // folders already rid of dead runs' temporaries
unsigned secuencia = 0;

// What a signal handler may walk: fixed arrays of plain texts, an empty one for a place let go.
constexpr int MAXURGENTES = 64;
char urgentes[MAXURGENTES][4096];
volatile sig_atomic_t nurgentes = 0;

constexpr char prefijo[] = ".nivaro-";  // then the process id, '-', a number and ".tmp"

std::string carpetade(const std::string& ruta) {
  std::size_t barra = ruta.rfind('/');
  return barra == std::string::npos ? std::string() : ruta.substr(0, barra + 1);
}

// The process id in a temporary's name, or 0 when the name is not one of ours.
long procesode(const char* nombre) {
  if (std::strncmp(nombre, prefijo, sizeof prefijo - 1) != 0) return 0;
  char* fin = nullptr;
  long pid = std::strtol(nombre + sizeof prefijo - 1, &fin, 10);
  if (pid <= 0 || *fin != '-') return 0;
  std::size_t n = std::strlen(fin);
  return n > 4 && std::strcmp(fin + n - 4, ".tmp") == 0 ? pid : 0;
}

// Temporaries whose run is gone; never another live process's.
void barre(const std::string& carpeta) {
  if (!barridas.insert(carpeta).second) return;
  DIR* d = ::opendir(carpeta.empty() ? "." : carpeta.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    long pid = procesode(e->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) ::unlink((carpeta + e->d_name).c_str());
  }
  ::closedir(d);
}

void anotaurgente(pendiente& p) {
  p.urgente = -1;
  if (nurgentes >= MAXURGENTES || p.temporal.size() >= sizeof urgentes[0]) return;
  std::memcpy(urgentes[nurgentes], p.temporal.c_str(), p.temporal.size() + 1);
  p.urgente = nurgentes;
  nurgentes = nurgentes + 1;  // the name is whole before the handler can see it
}

void suelta(pendiente& p) {
  if (p.urgente >= 0) urgentes[p.urgente][0] = '\0';
  p.urgente = -1;
  p.temporal.clear();
}

void quitatemporal(pendiente& p) {
  if (!p.temporal.empty()) ::unlink(p.temporal.c_str());
  suelta(p);
}

bool copia(int desde, int hacia) {
  char trozo[64 * 1024];
  for (;;) {
    ssize_t n = ::read(desde, trozo, sizeof trozo);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t hecho = 0; hecho < n;) {
      ssize_t r = ::write(hacia, trozo + hecho, static_cast<std::size_t>(n - hecho));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      hecho += r;
    }
  }
}

// The file the report replaces, if it is an ordinary file (a symbolic link is replaced, not read).
bool ordinario(const std::string& ruta, struct stat* st) { return ::lstat(ruta.c_str(), st) == 0 && S_ISREG(st->st_mode); }

pendiente* ultimo(const std::string& final) {
  for (auto it = pendientes.rbegin(); it != pendientes.rend(); ++it)
    if (it->clase == clasefinal::informe && it->final == final) return &*it;
  return nullptr;
}

// The highest number of the stored messages in the folder, as a run counts them when it begins one.
int64_t mayormensaje(const std::string& carpeta) {
  int64_t mayor = 0;
  bool primero = true;
  DIR* d = ::opendir(carpeta.empty() ? "." : carpeta.c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' || !coincidepatron("*.msg", e->d_name)) continue;
    struct stat st;
    if (::stat((carpeta + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    int64_t n = numeromensaje(e->d_name);
    if (primero || n > mayor) mayor = n;
    primero = false;
  }
  ::closedir(d);
  return mayor;
}

// The message under the next free number of its folder, never over a file that is there: a number
// taken meanwhile is passed over. Where the file system allows neither a rename that does not
// replace nor a second link, the message is created new under its number and copied into it.
bool colocamensaje(pendiente& p, std::string* nombre) {
  std::string carpeta = carpetade(p.final);
  // The name the program knows the message by: the NETMAIL value, the number, ".msg".
  std::string delante = p.nombre;
  std::size_t k = delante.size() >= 4 ? delante.size() - 4 : 0;
  while (k > 0 && esdigito(delante[k - 1])) --k;
  delante.resize(k);
  int64_t n = 0;
  for (;;) {
    int64_t mayor = mayormensaje(carpeta);
    n = mayor >= n ? mayor + 1 : n + 1;
    *nombre = delante + std::to_string(n) + ".msg";
    if (n > INT32_MAX) return false;
    std::string destino = carpeta + std::to_string(n) + ".msg";
    if (::renameat2(AT_FDCWD, p.temporal.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) break;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EPERM) return false;
    if (::link(p.temporal.c_str(), destino.c_str()) == 0) {
      ::unlink(p.temporal.c_str());
      break;
    }
    if (errno == EEXIST) continue;
    int hacia = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (hacia < 0 && errno == EEXIST) continue;
    if (hacia < 0) return false;
    int desde = ::open(p.temporal.c_str(), O_RDONLY | O_CLOEXEC);
    bool bien = desde >= 0 && copia(desde, hacia);
    if (desde >= 0) ::close(desde);
    if (::close(hacia) != 0 || !bien) {
      ::unlink(destino.c_str());
      return false;
    }
    ::unlink(p.temporal.c_str());
    break;
  }
  suelta(p);
  return true;
}
}  // namespace

int createmporal(const std::string& final, const char* nombre, clasefinal clase, bool agregando) {
  std::string carpeta = carpetade(final);
  barre(carpeta);
  pendiente p{final, nombre, clase, "", -1, false};
  p.temporal = carpeta + prefijo + std::to_string(::getpid()) + "-" + std::to_string(++secuencia) + ".tmp";
  int fd = ::open(p.temporal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  anotaurgente(p);
  struct stat st;
  if (clase == clasefinal::informe && ordinario(final, &st)) {
    ::fchmod(fd, st.st_mode & 07777);  // a report kept private stays private
    int desde = agregando ? ::open(final.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    bool bien = !agregando || (desde >= 0 && copia(desde, fd));
    if (desde >= 0) ::close(desde);
    if (!bien) {
      ::close(fd);
      quitatemporal(p);
      return -1;
    }
  }
  // A file the run writes anew leaves what it wrote under that name before.
  if (clase == clasefinal::informe)
    if (pendiente* antes = ultimo(final)) {
      quitatemporal(*antes);
      antes->borrar = false;
      antes->final.clear();
    }
  pendientes.push_back(p);
  return fd;
}

int abrependiente(const std::string& final, int banderas) {
  pendiente* p = ultimo(final);
  if (!p) return -1;
  if (p->temporal.empty()) return -2;
  return ::open(p->temporal.c_str(), banderas | O_CLOEXEC);
}

void borraalfinal(const std::string& final, const char* nombre) {
  if (pendiente* p = ultimo(final)) {
    quitatemporal(*p);
    p->final.clear();
  }
  pendientes.push_back(pendiente{final, nombre, clasefinal::informe, "", -1, true});
}

bool confirmatodo(std::string* nombre, clasefinal* clase) {
  for (pendiente& p : pendientes) {
    if (p.clase != clasefinal::mensaje || p.temporal.empty()) continue;
    *clase = clasefinal::mensaje;
    if (!colocamensaje(p, nombre)) return false;
  }
  for (pendiente& p : pendientes) {
    if (p.clase != clasefinal::informe || p.final.empty()) continue;
    *clase = clasefinal::informe;
    *nombre = p.nombre;
    if (p.borrar) {
      if (::unlink(p.final.c_str()) != 0 && errno != ENOENT) return false;
    } else if (!p.temporal.empty()) {
      if (::rename(p.temporal.c_str(), p.final.c_str()) != 0) return false;
      suelta(p);
    }
  }
  pendientes.clear();
  return true;
}

void descartatodo() {
  for (pendiente& p : pendientes) quitatemporal(p);
  pendientes.clear();
}

void descartaurgente() {
  for (sig_atomic_t i = 0; i < nurgentes; ++i)
    if (urgentes[i][0] != '\0') ::unlink(urgentes[i]);
}

// The numbers in the temporaries' names go on counting, so that none comes back within a process.
void reiniciatransaccion() {
  descartatodo();
  barridas.clear();
  nurgentes = 0;
}
