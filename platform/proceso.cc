// The process on Linux: the presenter that standard output gets, the signals that end a run, the
// clock, the standard error stream and the one way the program ends.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/linux.h"
#include "platform/terminal.h"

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
