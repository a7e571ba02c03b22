// Plain mode: the console's output as UTF-8 lines for pipes, files, cron and small terminals.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux.h"

static void escribeen(void* destino, const char* bytes, std::size_t n) {
  std::fwrite(bytes, 1, n, static_cast<std::FILE*>(destino));
}

presentadorplano::presentadorplano() : pendientes{pendiente, sizeof pendiente, 0, escribenormal, this} {
  veceldas = false;
}

// The ordinary text goes to `normal` while it takes it. A pipe whose reader has gone (a pager quit
// early) takes nothing more, and that is no error; any other failure is told once. The run goes on
// either way to complete its files.
void presentadorplano::escribenormal(void* destino, const char* bytes, std::size_t n) {
  auto* p = static_cast<presentadorplano*>(destino);
  if (!p->cerrada && std::fwrite(bytes, 1, n, p->normal) != n) p->fallo(errno);
}

void presentadorplano::fallo(int error) {
  cerrada = true;
  if (error != EPIPE) escribeplano(errores, "ERROR: Imposible escribir en la salida estandar\r\n");
}

void presentadorplano::vacia() {
  vaciatampon(pendientes);
  if (!cerrada && std::fflush(normal) != 0) fallo(errno);
}

void presentadorplano::salida(const char* texto, clasetexto clase) { salidapropia(texto, clase, 0); }

void presentadorplano::salidapropia(const char* texto, clasetexto clase, std::size_t propios) {
  if (clase == clasetexto::adorno) return;
  if (clase == clasetexto::normal) {
    if (cerrada) return;
    ponbytes(pendientes, texto, propios);  // printable ASCII: nothing to convert
    const char* resto = texto + propios;
    if (propios > 0 && std::strcmp(resto, "\r\n") == 0)
      ponbytes(pendientes, "\n", 1);  // the line end the program wrote after them
    else
      ponutf8(pendientes, resto);
    if (inmediato) vacia();
    return;
  }
  // An error line comes after everything before it, and at once.
  vacia();
  escribeplano(errores, texto);
}

void escribeplano(std::FILE* f, const char* texto) {
  char trozo[TAMERRORPLANO];
  tampon t{trozo, sizeof trozo, 0, escribeen, f};
  ponutf8(t, texto);
  vaciatampon(t);
  std::fflush(f);
}

void presentadorplano::antesdeerror() { vacia(); }

void presentadorplano::final() { vacia(); }
