// linux.h: the seam on Linux. Files with DOS-like names (ficheros.cc), the process: clock, standard
// error, signals and the end of the program (proceso.cc), a multitasker that is never there, and
// plain mode (plano.cc); the full screen is terminal.h.
#pragma once

#include <cstdio>
#include <string>

#include "platform/celdas.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/tampon.h"

// A name as DOS programs write it, turned into a Linux path: '\' is a separator, and a path that does
// not exist as written is matched component by component without regard to case (the exact name
// first). Components that match nothing stay as written, so a new file keeps the name it was given.
std::string resuelvenombre(const char* nombre);

// Whether a file name matches a DOS pattern of '*' and '?', letters compared without regard to case.
bool coincidepatron(const char* patron, const char* nombre);

struct doslinux : dos {
  int abre(const char* nombre, modofichero modo) override;
  long lee(int manejador, void* destino, std::size_t n) override;
  long graba(int manejador, const void* origen, std::size_t n) override;
  int cierra(int manejador) override;
  int borra(const char* nombre) override;
  std::vector<std::string> busca(const char* patron) override;
  int confirma(fallofinal* fallo) override;
  void descarta() override;
  int recupera(bool deshacer, std::string* fallo) override;
  bool bloquea(void (*avisa)()) override;
  fechahora reloj() override;
  void errorestandar(const char* texto) override;
  void alsalir(void (*manejador)()) override;  // the program's one end routine
  [[noreturn]] void termina(int codigo) override;  // the end routine, the presenter's last frame, exit
  presentador* vista = nullptr;  // told before anything goes to stderr

 private:
  void (*alfinal)() = nullptr;
};

struct multitarealinux : multitarea {  // no multitasker answers on Linux
  uint16_t version() override { return 0; }
  void interrupcion15(uint16_t) override {}
};

constexpr std::size_t TAMPLANO = 64 * 1024;  // ordinary text of plain mode waits here for stdout
constexpr std::size_t TAMERRORPLANO = 1024;  // an error line goes to stderr in pieces of this size

// Plain mode: formatted output as UTF-8 lines ("\r\n" becomes "\n"), ordinary text to stdout, error
// lines to stderr, decoration and cells dropped. For pipes, files, cron and small terminals.
struct presentadorplano : presentador {
  std::FILE* normal = stdout;
  std::FILE* errores = stderr;
  bool inmediato = false;  // each output reaches `normal` at once (a terminal), not a block at a time
  presentadorplano();
  presentadorplano(const presentadorplano&) = delete;
  presentadorplano& operator=(const presentadorplano&) = delete;
  void salida(const char* texto, clasetexto clase) override;
  void salidapropia(const char* texto, clasetexto clase, std::size_t propios) override;
  void antesdeerror() override;
  void final() override;

 private:
  void vacia();  // what is pending to `normal`, flushed
  static void escribenormal(void* destino, const char* bytes, std::size_t n);
  void fallo(int error);
  bool cerrada = false;  // `normal` takes nothing more
  tampon pendientes;
  char pendiente[TAMPLANO];  // ordinary text converted and not yet handed to `normal`
};

// A text at once, as plain mode writes it, in pieces of TAMERRORPLANO bytes.
void escribeplano(std::FILE* f, const char* texto);

// Picks the presenter for the program's stdout: the full screen on an interactive terminal of at least
// 80x25, plain lines otherwise. Called first: a standard descriptor left closed gets /dev/null.
presentador* eligepresentador(consolavirtual* con);

