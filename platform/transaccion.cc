#include "platform/transaccion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/comunes.h"
#include "platform/linux.h"

namespace {
constexpr char nombrediario[] = ".nivaro-diario";  // the journal of a commit, in the node folder

struct pendiente {
  std::string final;     // the file it stands for; for a message, the name it was begun under
  std::string nombre;    // as the program wrote it
  clasefinal clase;
  std::string temporal;  // empty once gone, or for a file that is only to be deleted
  int propio;            // the run's own descriptor of the temporary, which holds its lock, or -1
  bool borrar;           // the final file is deleted when the run completes
};
// In the order the run began them. The signal handler walks it: it changes only while the signals
// that end a run wait (conservasenales).
std::vector<pendiente> pendientes;
std::set<std::string> barridas;  // folders already rid of dead runs' temporaries

constexpr char prefijo[] = ".nivaro-";  // then the host, the process id, random digits and the end
constexpr char fintemporal[] = ".tmp";  // what a sweep removes once nobody holds it
constexpr char finviejo[] = ".old";     // an old file kept for the undo: only a journal's recovery removes it

// The signals that end a run (the handler of proceso.cc), held while the list changes and from the
// start of the commit on.
sigset_t finales() {
  sigset_t s;
  sigemptyset(&s);
  for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&s, senal);
  return s;
}
sigset_t antesdelcommit;
bool retenidas = false;  // the commit began: the signals wait until the run ends

struct conservasenales {
  sigset_t antes;
  conservasenales() {
    sigset_t s = finales();
    ::sigprocmask(SIG_BLOCK, &s, &antes);
  }
  ~conservasenales() { ::sigprocmask(SIG_SETMASK, &antes, nullptr); }
  conservasenales(const conservasenales&) = delete;
  conservasenales& operator=(const conservasenales&) = delete;
};

std::string carpetade(const std::string& ruta) {
  std::size_t barra = ruta.rfind('/');
  return barra == std::string::npos ? std::string() : ruta.substr(0, barra + 1);
}

bool terminaen(const char* nombre, const char* fin) {
  std::size_t n = std::strlen(nombre), m = std::strlen(fin);
  return n > m && std::strcmp(nombre + n - m, fin) == 0;
}

// A name that no other run takes, on this host or another sharing the folder, in this PID namespace
// or another: the host, the process id and 64 random bits.
std::string nombreunico(const char* fin) {
  static std::string delante;
  if (delante.empty()) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    delante = prefijo;
    for (const char* p = host; *p && delante.size() < sizeof prefijo + 63; ++p)
      delante += (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_') ? *p : '_';
    // Appended piece by piece: GCC 12 at -O3 reports a string built by operator+ as an overlapping copy.
    delante += '-';
    delante += std::to_string(::getpid());
    delante += '-';
  }
  uint64_t azar = 0;
  if (::getrandom(&azar, sizeof azar, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof azar)) {
    static uint64_t cuenta = 0;
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    azar = (static_cast<uint64_t>(t.tv_nsec) << 20) ^ static_cast<uint64_t>(t.tv_sec) ^ (++cuenta << 44);
  }
  char cifras[17];
  std::snprintf(cifras, sizeof cifras, "%016llx", static_cast<unsigned long long>(azar));
  return delante + cifras + fin;
}

bool mismofichero(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still holds the file open on fd (a sweep may have removed it in between).
bool nombretiene(int fd, const std::string& ruta) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(ruta.c_str(), &b) == 0 && mismofichero(a, b);
}

// A new file of the run's own under a fresh name in the folder, locked: its descriptor and name, or
// -1. A name that exists is passed over, and so is one that a sweep took before the lock was had.
int creaunico(const std::string& carpeta, std::string* ruta) {
  for (int intento = 0; intento < 1000; ++intento) {
    *ruta = carpeta + nombreunico(fintemporal);
    int fd = ::open(ruta->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // A file system without flock() cannot have its temporaries held; no sweep removes them either.
    bool cerrojo = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
    if (cerrojo && nombretiene(fd, *ruta)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Temporaries whose run is gone: nobody holds them. Never another live process's, in whatever PID
// namespace or host, and never an old file kept by a journal.
void barre(const std::string& carpeta) {
  if (!barridas.insert(carpeta).second) return;
  DIR* d = ::opendir(carpeta.empty() ? "." : carpeta.c_str());
  if (!d) return;
  int dirfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, prefijo, sizeof prefijo - 1) != 0 || !terminaen(e->d_name, fintemporal)) continue;
    int fd = ::openat(dirfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat a, b;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &a) == 0 && S_ISREG(a.st_mode) &&
        ::fstatat(dirfd, e->d_name, &b, AT_SYMLINK_NOFOLLOW) == 0 && mismofichero(a, b))
      ::unlinkat(dirfd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

void quitatemporal(pendiente& p) {
  conservasenales c;
  if (!p.temporal.empty()) ::unlink(p.temporal.c_str());
  if (p.propio >= 0) ::close(p.propio);
  p.propio = -1;
  p.temporal.clear();
}

bool escribetodo(int fd, const char* datos, std::size_t n) {
  while (n > 0) {
    ssize_t r = ::write(fd, datos, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    datos += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool copia(int desde, int hacia) {
  char trozo[64 * 1024];
  for (;;) {
    ssize_t n = ::read(desde, trozo, sizeof trozo);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!escribetodo(hacia, trozo, static_cast<std::size_t>(n))) return false;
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

// A folder's own entries on disk. A file system that cannot sync a folder says EINVAL, and a folder
// that is gone (removed since a journal named it) holds nothing to keep: nothing to do.
bool sincronizacarpeta(const std::string& carpeta) {
  int fd = ::open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool bien = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return bien;
}

// Which file a name holds: its device and inode, and, so that an inode number freed and given to a
// new file meanwhile is no match, its size and its birth time (0 where the file system keeps none).
struct identidad {
  dev_t dispositivo = 0;
  ino_t nodo = 0;
  off_t tamano = 0;
  int64_t nacido = 0;  // nanoseconds
};

bool identidadde(int fd, const char* ruta, int banderas, identidad* id) {
  struct statx sx {};
  if (::statx(fd, ruta, banderas, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  id->dispositivo = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id->nodo = static_cast<ino_t>(sx.stx_ino);
  id->tamano = static_cast<off_t>(sx.stx_size);
  id->nacido = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec * INT64_C(1000000000) + sx.stx_btime.tv_nsec : 0;
  return true;
}
bool identidadde(int fd, identidad* id) { return identidadde(fd, "", AT_EMPTY_PATH, id); }

// Whether the name holds that very file: a message a tosser took, or a number reused meanwhile, does not.
bool tiene(const std::string& ruta, const identidad& id) {
  identidad ahora;
  return identidadde(AT_FDCWD, ruta.c_str(), AT_SYMLINK_NOFOLLOW, &ahora) && ahora.dispositivo == id.dispositivo &&
         ahora.nodo == id.nodo && ahora.tamano == id.tamano && (id.nacido == 0 || ahora.nacido == id.nacido);
}

// --- The journal: one record per step, its fields each ended by a NUL byte. A record cut short by
// the end of the file was never synced, so the step it names was never taken. `file` is the four
// fields of an identity.
//   T temporary                                   a temporary of the run, removed by the undo
//   R temporary final kept file                   a report: the temporary (that file) becomes
//                                                 final; the old file, if any, is kept as `kept`
//   D final kept                                  a file deleted: the old one is kept as `kept`
//   M final file                                  a message about to be placed under that number
//   C final file                                  the empty file that claims a number (see below)
//   X                                             every step made: only the kept files are left
struct paso {
  char clase;
  std::string temporal, final, viejo;
  identidad fichero;
};

void anadecampo(std::string& r, const std::string& campo) {
  r += campo;
  r += '\0';
}

void anadeidentidad(std::string& r, const identidad& id) {
  for (long long v : {static_cast<long long>(id.dispositivo), static_cast<long long>(id.nodo),
                      static_cast<long long>(id.tamano), static_cast<long long>(id.nacido)})
    anadecampo(r, std::to_string(v));
}

std::string registro(const paso& p) {
  std::string r;
  anadecampo(r, std::string(1, p.clase));
  switch (p.clase) {
    case 'T':
      anadecampo(r, p.temporal);
      break;
    case 'R':
      anadecampo(r, p.temporal);
      anadecampo(r, p.final);
      anadecampo(r, p.viejo);
      anadeidentidad(r, p.fichero);
      break;
    case 'D':
      anadecampo(r, p.final);
      anadecampo(r, p.viejo);
      break;
    case 'M':
    case 'C':
      anadecampo(r, p.final);
      anadeidentidad(r, p.fichero);
      break;
    default:
      break;
  }
  return r;
}

constexpr char cabeceradiario[] = "nivaro diario 1";

// The records of a journal's text, as far as they are whole.
std::vector<paso> leepasos(const std::string& texto) {
  std::vector<paso> pasos;
  std::size_t i = 0;
  auto siguiente = [&](std::string* campo) {
    std::size_t fin = texto.find('\0', i);
    if (fin == std::string::npos) return false;
    *campo = texto.substr(i, fin - i);
    i = fin + 1;
    return true;
  };
  auto leeidentidad = [&](identidad* id) {
    std::string v[4];
    for (std::string& c : v)
      if (!siguiente(&c)) return false;
    id->dispositivo = static_cast<dev_t>(std::strtoull(v[0].c_str(), nullptr, 10));
    id->nodo = static_cast<ino_t>(std::strtoull(v[1].c_str(), nullptr, 10));
    id->tamano = static_cast<off_t>(std::strtoll(v[2].c_str(), nullptr, 10));
    id->nacido = std::strtoll(v[3].c_str(), nullptr, 10);
    return true;
  };
  std::string c;
  if (!siguiente(&c) || c != cabeceradiario) return pasos;
  while (siguiente(&c) && c.size() == 1) {
    paso p{c[0], "", "", "", {}};
    bool entero = true;
    switch (p.clase) {
      case 'T':
        entero = siguiente(&p.temporal);
        break;
      case 'R':
        entero = siguiente(&p.temporal) && siguiente(&p.final) && siguiente(&p.viejo) && leeidentidad(&p.fichero);
        break;
      case 'D':
        entero = siguiente(&p.final) && siguiente(&p.viejo);
        break;
      case 'M':
      case 'C':
        entero = siguiente(&p.final) && leeidentidad(&p.fichero);
        break;
      case 'X':
        break;
      default:
        entero = false;
    }
    if (!entero) break;
    pasos.push_back(p);
  }
  return pasos;
}

bool existe(const std::string& ruta) {
  struct stat st;
  return ::lstat(ruta.c_str(), &st) == 0;
}

bool quita(const std::string& ruta) { return ::unlink(ruta.c_str()) == 0 || errno == ENOENT; }

// Every step of the records undone, the latest first: messages placed removed, replaced and deleted
// files put back. Each step can be taken again, so an undo cut off in turn is completed by the next.
bool deshaz(const std::vector<paso>& pasos, std::string* fallo) {
  for (auto it = pasos.rbegin(); it != pasos.rend(); ++it) {
    const paso& p = *it;
    bool bien = true;
    if (p.clase == 'M' || p.clase == 'C') {
      if (tiene(p.final, p.fichero)) bien = quita(p.final);
    } else if (p.clase == 'R') {
      if (tiene(p.final, p.fichero))  // the report is in place: the old file comes back
        bien = existe(p.viejo) ? ::rename(p.viejo.c_str(), p.final.c_str()) == 0 : quita(p.final);
      bien = bien && quita(p.viejo) && quita(p.temporal);
    } else if (p.clase == 'D') {
      if (existe(p.viejo)) bien = existe(p.final) ? quita(p.viejo) : ::rename(p.viejo.c_str(), p.final.c_str()) == 0;
    } else if (p.clase == 'T') {
      bien = quita(p.temporal);
    }
    if (!bien) {
      *fallo = p.final.empty() ? p.temporal : p.final;
      return false;
    }
  }
  return true;
}

// What a completed commit leaves: the old files it kept (every temporary has its final name). False
// when one stays: the journal stays with it, so that the next run removes it.
bool limpia(const std::vector<paso>& pasos) {
  bool bien = true;
  for (const paso& p : pasos)
    if (!p.viejo.empty()) bien = quita(p.viejo) && bien;
  return bien;
}

std::set<std::string> carpetasde(const std::vector<paso>& pasos) {
  std::set<std::string> c{""};
  for (const paso& p : pasos) c.insert(carpetade(p.final.empty() ? p.temporal : p.final));
  return c;
}

// Every folder of the records synced: true, or false with the folder that could not be in *fallida.
bool sincronizacarpetas(const std::vector<paso>& pasos, std::string* fallida = nullptr) {
  for (const std::string& c : carpetasde(pasos))
    if (!sincronizacarpeta(c)) {
      if (fallida) *fallida = c;
      return false;
    }
  return true;
}

// The journal of the run's commit while it is made.
struct diario {
  int fd = -1;
  std::vector<paso> pasos;

  // The whole plan written and on disk; the folder entry that names it is synced with the old files
  // kept, before the first final name changes.
  bool abre() {
    fd = ::open(nombrediario, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string texto;
    anadecampo(texto, cabeceradiario);
    for (const paso& p : pasos) texto += registro(p);
    return escribetodo(fd, texto.data(), texto.size()) && ::fsync(fd) == 0;
  }
  bool anota(const paso& p) {
    pasos.push_back(p);
    std::string r = registro(p);
    return escribetodo(fd, r.data(), r.size()) && ::fsync(fd) == 0;
  }
  void cierra() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The kept copy of the old file at `final`: a second link to it, or where the file system has none
// a copy made aside and renamed into place whole (a symbolic link is made again).
bool guardaviejo(const std::string& final, const std::string& viejo) {
  struct stat st;
  if (::lstat(final.c_str(), &st) != 0) return errno == ENOENT;  // nothing there: nothing to keep
  if (::link(final.c_str(), viejo.c_str()) == 0) return true;
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> destino(static_cast<std::size_t>(st.st_size) + 1);
    ssize_t n = ::readlink(final.c_str(), destino.data(), destino.size());
    if (n < 0 || static_cast<std::size_t>(n) >= destino.size()) return false;
    destino[static_cast<std::size_t>(n)] = '\0';
    return ::symlink(destino.data(), viejo.c_str()) == 0;
  }
  std::string aparte;
  int hacia = creaunico(carpetade(final), &aparte);
  if (hacia < 0) return false;
  int desde = ::open(final.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  bool bien = desde >= 0 && copia(desde, hacia) && ::fchmod(hacia, st.st_mode & 07777) == 0 && ::fsync(hacia) == 0 &&
              ::rename(aparte.c_str(), viejo.c_str()) == 0;
  if (desde >= 0) ::close(desde);
  ::close(hacia);
  if (!bien) ::unlink(aparte.c_str());
  return bien;
}

// The message under the next free number of its folder, never over a file that is there: a number
// taken meanwhile is passed over. Each number is in the journal before the message is placed under
// it. Where the file system allows neither a rename that does not replace nor a second link, the
// number is claimed with an empty file, which the whole message then replaces.
bool colocamensaje(pendiente& p, diario& d, std::string* nombre) {
  std::string carpeta = carpetade(p.final);
  // The name the program knows the message by: the NETMAIL value, the number, ".msg".
  std::string delante = p.nombre;
  std::size_t k = delante.size() >= 4 ? delante.size() - 4 : 0;
  while (k > 0 && esdigito(delante[k - 1])) --k;
  delante.resize(k);
  identidad mensaje;
  if (!identidadde(p.propio, &mensaje)) return false;
  int64_t n = 0;
  for (;;) {
    int64_t mayor = mayormensaje(carpeta);
    n = mayor >= n ? mayor + 1 : n + 1;
    *nombre = delante + std::to_string(n) + ".msg";
    if (n > INT32_MAX) return false;
    std::string destino = carpeta + std::to_string(n) + ".msg";
    if (!d.anota(paso{'M', "", destino, "", mensaje})) return false;
    if (::renameat2(AT_FDCWD, p.temporal.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) break;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EPERM) return false;
    if (::link(p.temporal.c_str(), destino.c_str()) == 0) {
      if (!quita(p.temporal)) return false;
      break;
    }
    if (errno == EEXIST) continue;
    int reserva = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (reserva < 0 && errno == EEXIST) continue;
    if (reserva < 0) return false;
    identidad reservado;
    if (!identidadde(reserva, &reservado)) {
      ::close(reserva);
      ::unlink(destino.c_str());  // made just now with O_EXCL: the run's own
      return false;
    }
    ::close(reserva);
    if (!d.anota(paso{'C', "", destino, "", reservado})) {
      if (tiene(destino, reservado)) ::unlink(destino.c_str());
      return false;
    }
    if (::rename(p.temporal.c_str(), destino.c_str()) != 0) return false;  // the undo removes the claim
    break;
  }
  p.temporal.clear();
  return true;
}

// The journal of the node folder, read whole; false when there is none.
bool leediario(std::vector<paso>* pasos) {
  int fd = ::open(nombrediario, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  std::string texto;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char trozo[64 * 1024];
    for (ssize_t n; (n = ::read(fd, trozo, sizeof trozo)) > 0 || (n < 0 && errno == EINTR);)
      if (n > 0) texto.append(trozo, static_cast<std::size_t>(n));
  }
  ::close(fd);
  *pasos = leepasos(texto);
  return true;
}

bool completo(const std::vector<paso>& pasos) {
  for (const paso& p : pasos)
    if (p.clase == 'X') return true;
  return false;
}

// The steps undone and the journal removed, or the journal kept when a step cannot be undone.
bool cierradiario(const std::vector<paso>& pasos, std::string* fallo) {
  if (!deshaz(pasos, fallo)) return false;
  if (!sincronizacarpetas(pasos)) {
    *fallo = nombrediario;
    return false;
  }
  ::unlink(nombrediario);
  return true;
}
}  // namespace

int createmporal(const std::string& final, const char* nombre, clasefinal clase, bool agregando) {
  std::string carpeta = carpetade(final);
  barre(carpeta);
  conservasenales c;  // a signal now finds the temporary on the list, or no temporary
  pendiente p{final, nombre, clase, "", -1, false};
  p.propio = creaunico(carpeta, &p.temporal);
  if (p.propio < 0) return -1;
  int fd = ::dup(p.propio);  // the program's own handle: closing it keeps the lock
  if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::size_t antes = pendientes.size();
  pendientes.push_back(p);
  pendiente& nuevo = pendientes.back();
  struct stat st;
  bool bien = fd >= 0;
  if (bien && clase == clasefinal::informe && ordinario(final, &st)) {
    ::fchmod(fd, st.st_mode & 07777);  // a report kept private stays private
    int desde = agregando ? ::open(final.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    bien = !agregando || (desde >= 0 && copia(desde, fd));
    if (desde >= 0) ::close(desde);
  }
  if (!bien) {
    if (fd >= 0) ::close(fd);
    quitatemporal(nuevo);
    pendientes.resize(antes);
    return -1;
  }
  // A file the run writes anew leaves what it wrote under that name before.
  if (clase == clasefinal::informe)
    for (std::size_t i = antes; i-- > 0;)
      if (pendientes[i].clase == clasefinal::informe && pendientes[i].final == final) {
        quitatemporal(pendientes[i]);
        pendientes[i].borrar = false;
        pendientes[i].final.clear();
        break;
      }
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
  conservasenales c;
  pendientes.push_back(pendiente{final, nombre, clasefinal::informe, "", -1, true});
}

bool confirmatodo(std::string* nombre, clasefinal* clase) {
  if (!retenidas) {
    sigset_t s = finales();
    ::sigprocmask(SIG_BLOCK, &s, &antesdelcommit);
    retenidas = true;
  }
  auto abandona = [&](const pendiente& p) {
    *nombre = p.nombre;
    *clase = p.clase;
    descartatodo();
    return false;
  };
  // Every temporary on disk, and the plan: which temporary becomes which name, where each old file
  // will be kept.
  diario d;
  std::vector<pendiente*> informes;
  for (pendiente& p : pendientes) {
    if (p.clase == clasefinal::mensaje && !p.temporal.empty()) {
      if (::fsync(p.propio) != 0 && errno != EINVAL) return abandona(p);
      d.pasos.push_back(paso{'T', p.temporal, "", "", {}});
    } else if (p.clase == clasefinal::informe && !p.final.empty() && (p.borrar || !p.temporal.empty())) {
      identidad informe;
      if (!p.borrar && ((::fsync(p.propio) != 0 && errno != EINVAL) || !identidadde(p.propio, &informe)))
        return abandona(p);
      std::string viejo = carpetade(p.final) + nombreunico(finviejo);
      d.pasos.push_back(p.borrar ? paso{'D', "", p.final, viejo, {}} : paso{'R', p.temporal, p.final, viejo, informe});
      informes.push_back(&p);
    }
  }
  if (d.pasos.empty()) {
    descartatodo();
    return true;
  }
  std::string fallo;
  auto deshace = [&](const std::string& n, clasefinal k) {
    *nombre = n;
    *clase = k;
    d.cierra();
    cierradiario(d.pasos, &fallo);  // a step that cannot be undone leaves the journal to the next run
    descartatodo();
    return false;
  };
  if (!d.abre()) {
    if (d.fd >= 0) ::unlink(nombrediario);  // only one the run made: another's waits for its recovery
    d.cierra();
    *nombre = nombrediario;
    *clase = clasefinal::informe;
    descartatodo();
    return false;
  }
  // A folder that cannot be synced is told by the first file of the run that goes there.
  std::string carpetamala;
  auto deshacecarpeta = [&](const std::string& carpeta) {
    for (const pendiente& p : pendientes)
      if (!p.final.empty() && carpetade(p.final) == carpeta) return deshace(p.nombre, p.clase);
    return deshace(nombrediario, clasefinal::informe);
  };
  // The old files kept and their folders synced: from here on, each step can be undone.
  std::size_t i = 0;
  for (const paso& p : d.pasos) {
    if (p.clase != 'R' && p.clase != 'D') continue;
    if (!guardaviejo(p.final, p.viejo)) return deshace(informes[i]->nombre, clasefinal::informe);
    ++i;
  }
  if (!sincronizacarpetas(d.pasos, &carpetamala)) return deshacecarpeta(carpetamala);
  for (pendiente& p : pendientes) {
    if (p.clase != clasefinal::mensaje || p.temporal.empty()) continue;
    std::string n = p.nombre;
    if (!colocamensaje(p, d, &n)) return deshace(n, clasefinal::mensaje);
  }
  for (pendiente* p : informes) {
    bool bien = p->borrar ? quita(p->final) : ::rename(p->temporal.c_str(), p->final.c_str()) == 0;
    if (!bien) return deshace(p->nombre, clasefinal::informe);
    if (!p->borrar) p->temporal.clear();
  }
  if (!sincronizacarpetas(d.pasos, &carpetamala)) return deshacecarpeta(carpetamala);
  if (!d.anota(paso{'X', "", "", "", {}})) return deshace(nombrediario, clasefinal::informe);
  d.cierra();
  if (limpia(d.pasos)) ::unlink(nombrediario);
  for (pendiente& p : pendientes)
    if (p.propio >= 0) ::close(p.propio);
  pendientes.clear();
  return true;
}

void descartatodo() {
  for (pendiente& p : pendientes) quitatemporal(p);
  conservasenales c;
  pendientes.clear();
}

void descartaurgente() {
  for (const pendiente& p : pendientes)
    if (!p.temporal.empty()) ::unlink(p.temporal.c_str());
}

int recuperadiario(bool deshacer, std::string* fallo) {
  std::vector<paso> pasos;
  if (!leediario(&pasos)) return 0;
  bool hecho = completo(pasos);
  if (!deshacer) return hecho ? 0 : 1;
  if (hecho) {
    if (limpia(pasos)) ::unlink(nombrediario);
    return 0;
  }
  return cierradiario(pasos, fallo) ? 1 : -1;
}

void reiniciatransaccion() {
  descartatodo();
  barridas.clear();
  if (retenidas) ::sigprocmask(SIG_SETMASK, &antesdelcommit, nullptr);
  retenidas = false;
}

