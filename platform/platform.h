// platform.h: the seam where the DOS services, the video BIOS, the text console and the multitasker
// used to be. Three small interfaces, each reached through one global that main() sets and the test
// fixture replaces. No other file of the program includes an operating-system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a piece of console output is, so that a presenter that cannot show the cells (a pipe, a file,
// cron) still knows what to do with it: ordinary text goes to stdout, an error line to stderr, and
// decoration (title panel, notices) is dropped.
enum class clasetexto { normal, error, adorno };

struct consola {  // the 80x25 text screen: cells of character and attribute
  virtual ~consola() = default;
  virtual void ventana(int x1, int y1, int x2, int y2) = 0;  // 1-based, inclusive; off the screen: ignored
  virtual void colortexto(int color) = 0;                      // foreground, low four bits
  virtual void colorfondo(int color) = 0;                      // background 0 to 7
  virtual void borraventana() = 0;                             // in the current background, cursor to 1,1
  virtual void borrafinlinea() = 0;                            // cursor to the right edge of the window
  virtual void irxy(int x, int y) = 0;                         // relative to the window; outside: ignored
  virtual int posx() = 0;                                      // cursor column within the window
  virtual int posy() = 0;                                      // cursor row within the window
  // Formatted output at the cursor in the current attribute; callers send their own "\r\n". The first
  // `propios` bytes are printable ASCII that the program formatted or looked at itself: plain mode
  // passes them on as they are.
  virtual void escribe(const char* texto, clasetexto clase = clasetexto::normal, std::size_t propios = 0) = 0;
  virtual uint8_t atributoactual() = 0;
  virtual void leecursor(uint8_t* inicio, uint8_t* fin) = 0;   // BIOS cursor shape, scan lines
  virtual void ponecursor(uint8_t inicio, uint8_t fin) = 0;    // start below end hides the cursor
  virtual void caracterbios(uint8_t c, uint8_t atributo, int n) = 0;  // the cursor does not move
};

struct multitarea {  // the multitasker's interrupt interface
  virtual ~multitarea() = default;
  // The version probe: 0 when absent, else the major number in the high byte and the minor in the low.
  virtual uint16_t version() = 0;
  virtual void interrupcion15(uint16_t ax) = 0;  // one call of the multitasker's interrupt 15h
};

struct fechahora {  // the local clock
  int anio, mes, dia, hora, minuto, segundo;  // mes 1 to 12, anio in full
};

// How a file is opened. A run that does not complete leaves every file as it found it, so what it
// writes reaches its final name only when the run completes (the real layer writes it under a
// temporary name beside it until then; devices and FIFOs are written directly).
enum class modofichero {
  lectura,     // read, as NIVARO.CFG and the log are
  relectura,   // read back a file of the program's own: what this run wrote to it, or the file there
               // unless it is a symbolic link (then it counts as absent)
  escritura,   // a new file under this name
  agregar,     // the same, beginning with what the file holds (or what this run wrote to it)
  mensaje,     // a new stored message; the name is the one it is begun under, and its number is the
               // one free in its folder when the run completes
};

// The file that could not be put in place, as the program named it.
struct fallofinal {
  std::string nombre;
  bool mensaje = false;
};

struct dos {  // files by handle, search by pattern, delete, clock, standard error, program end
  virtual ~dos() = default;
  virtual int abre(const char* nombre, modofichero modo) = 0;  // handle, or -1
  virtual long lee(int manejador, void* destino, std::size_t n) = 0;         // bytes read, 0 at end, -1
  virtual long graba(int manejador, const void* origen, std::size_t n) = 0;  // bytes written or -1
  virtual int cierra(int manejador) = 0;                                     // 0, or -1 on failure
  virtual int borra(const char* nombre) = 0;  // when the run completes, like every other change
  // The names (without folder) of the ordinary files that match a pattern such as "C:\MAIL\*.msg".
  virtual std::vector<std::string> busca(const char* patron) = 0;
  // Everything the run wrote, put in place as one decision: 0, or -1 when a file could not be (then
  // nothing is: every final name is as before). Once it has begun, the run completes it whatever
  // signal comes.
  virtual int confirma(fallofinal* fallo) = 0;
  virtual void descarta() = 0;  // what the run wrote and did not put in place, removed
  // What an earlier run cut off in the middle of putting its files in place left in the node folder:
  // with `deshacer` (the folder held) undone, else only looked at. 0: nothing; 1: there was such a
  // run (undone with `deshacer`); -1: an undo step failed, *fallo names its file, nothing more done.
  virtual int recupera(bool deshacer, std::string* fallo) = 0;
  // One run at a time in the node folder: true once this run holds the folder, false when another
  // still holds it after `esperabloqueo` seconds; `avisa` runs once if the run has to wait.
  virtual bool bloquea(void (*avisa)()) = 0;
  int esperabloqueo = 300;
  virtual fechahora reloj() = 0;
  virtual void errorestandar(const char* texto) = 0;  // the standard error stream
  virtual void alsalir(void (*manejador)()) = 0;      // the program's end routine, run by termina()
  [[noreturn]] virtual void termina(int codigo) = 0;  // every run ends here, complete or not
};

// The number of a stored message's file name: the digits before its first '.' (after blanks and a
// sign), in 64 bits; past them it stays at the largest number.
int64_t numeromensaje(const char* nombre);

extern consola* pantalla;
extern dos* sistema;
extern multitarea* tareas;
