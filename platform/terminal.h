// terminal.h: full-screen mode, the virtual screen shown at the top left of an ANSI terminal of at
// least 80x25 in the PC's colours and code page 437 glyphs. Frames are batched: a flood of changes
// costs a counter per change, and the terminal gets only the changed cells, about 30 times a second.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/celdas.h"

struct presentadorterminal : presentador {
  consolavirtual* con;
  int fd;                // the terminal; below 0 the bytes are kept in `enviado` instead
  std::string enviado;   // what the terminal would have got, when fd < 0
  int64_t (*reloj)();    // milliseconds of a monotonic clock
  int cuadros = 0;       // frames sent so far
  std::FILE* errores = nullptr;  // where error lines also go as plain text (stderr, when it is no terminal)

  presentadorterminal(consolavirtual* c, int descriptor);
  void salida(const char* texto, clasetexto clase) override;  // the cells show everything, decoration too
  void cambio() override;
  void antesdeerror() override;  // the frame now, the cursor where the console has it
  void enespera() override;      // the frame now if changes are not shown yet
  void final() override;         // the last frame, default colours, a visible cursor at 1,24

 private:
  void cuadro();
  void envia();
  std::array<celda, COLUMNAS * FILAS> mostradas{};  // what the terminal shows
  bool primero = true;   // nothing drawn yet: the first frame sends every cell
  int atribterm = -1;    // the attribute the terminal writes in; -1 not known
  int tx = 0, ty = 0;    // where the terminal cursor stands; 0 not known
  int visible = -1;      // whether the terminal shows its cursor; -1 not known
  int paso = 1;          // changes between two looks at the clock
  int quedan = 1;        // changes left before the next look
  int64_t lectura = 0;   // the clock at the last look
  int64_t ultimo = 0;    // the clock at the last frame
  bool retenido = false; // changes since the last frame
  std::string buf;
};
