// The process on Linux: the presenter that standard output gets, the signals that end a run, the
// clock, the standard error stream and the one way the program ends.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/linux.h"
#include "platform/terminal.h"
#include "platform/transaccion.h"

fechahora doslinux::reloj() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return fechahora{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void doslinux::errorestandar(const char* texto) {
  if (vista) vista->antesdeerror();
  // A bell rings on a terminal; in a file or cron's mail it would only be a stray byte.
  bool terminal = ::isatty(STDERR_FILENO);
  for (const char* p = texto; *p; ++p)
    if (*p != '\a' || terminal) std::fputc(*p, stderr);
  std::fflush(stderr);
}

void doslinux::alsalir(void (*manejador)()) { alfinal = manejador; }

void doslinux::termina(int codigo) {
  // The program's end routine runs once, even if something in it ends the program again.
  if (void (*fin)() = alfinal) {
    alfinal = nullptr;
    fin();
  }
  if (vista) vista->final();
  std::exit(codigo);
}

// An interrupted run ends as a stopped one does: what it wrote is removed and the terminal given back,
// the error line said, and then the signal takes its ordinary course, so that the shell or cron sees
// what ended the run. Only what a signal handler may do is done here: unlink and write.
static bool interrumpepantalla = false;  // full screen: the terminal has its colours and cursor to get back
static bool errorestandaraparte = false;  // ... and standard error is not that terminal

static void escribetodo(int fd, const char* texto, std::size_t n) {
  while (n > 0) {
    ssize_t r = ::write(fd, texto, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    texto += r;
    n -= static_cast<std::size_t>(r);
  }
}

static void alinterrumpir(int senal) {
  descartaurgente();
  static const char devuelve[] = "\x1b[0m\x1b[?25h\x1b[25;1H\r\nERROR: Ejecucion interrumpida\r\n";
  static const char plano[] = "ERROR: Ejecucion interrumpida\n";
  if (interrumpepantalla) escribetodo(STDOUT_FILENO, devuelve, sizeof devuelve - 1);
  if (!interrumpepantalla || errorestandaraparte) escribetodo(STDERR_FILENO, plano, sizeof plano - 1);
  if (senal == SIGQUIT) {  // the status tells of the signal; a core file would only fill the folder
    rlimit ninguno{0, 0};
    ::setrlimit(RLIMIT_CORE, &ninguno);
  }
  ::signal(senal, SIG_DFL);
  ::raise(senal);
}

static void vigilainterrupciones(bool completa) {
  interrumpepantalla = completa;
  errorestandaraparte = completa && !::isatty(STDERR_FILENO);
  struct sigaction a {};
  a.sa_handler = alinterrumpir;
  sigemptyset(&a.sa_mask);
  for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&a.sa_mask, senal);  // one at a time
  for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction antes {};
    ::sigaction(senal, nullptr, &antes);
    if (antes.sa_handler != SIG_IGN) ::sigaction(senal, &a, nullptr);  // ignored by our caller: stays so
  }
  // A closed pipe on standard output (a pager quit early) only ends the screen text: the run goes on
  // and completes its files.
  ::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) is a write that fails, told and undone like a full disk, not a
  // death without a word that leaves temporaries and a core file.
  ::signal(SIGXFSZ, SIG_IGN);
}

// A standard descriptor left closed by the caller would be the number of the next file the run
// opens, and the screen text or an error line would go into that file (a report, a message): each
// closed one is given /dev/null before anything is opened.
static void abrenulos() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int nulo = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (nulo >= 0 && nulo != fd) {
      ::dup2(nulo, fd);
      ::close(nulo);
    }
  }
}

presentador* eligepresentador(consolavirtual* con) {
  abrenulos();
  static presentadorplano plano;
  static presentadorterminal terminal(con, STDOUT_FILENO);
  winsize w{};
  bool completa = ::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col >= COLUMNAS &&
                  w.ws_row >= FILAS;
  vigilainterrupciones(completa);
  if (!completa) {
    plano.inmediato = ::isatty(STDOUT_FILENO);  // a person reads the lines as they come; a pipe takes blocks
    return &plano;
  }
  terminal.con = con;
  if (errorestandaraparte) terminal.errores = stderr;  // `nivaro 2>>err` keeps the error lines
  return &terminal;
}
