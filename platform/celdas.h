// celdas.h: the text console as a buffer of 80x25 cells. Windows, wrapping, scrolling and clearing
// are kept here once, for the terminal and for the tests alike; a presenter only shows the result.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr int COLUMNAS = 80;
constexpr int FILAS = 25;

struct celda {
  uint8_t caracter = ' ';
  uint8_t atributo = 0x07;
};

struct presentador {  // what shows the cells: a terminal, a pipe, nothing
  virtual ~presentador() = default;
  // Whether it shows the cells at all. One that does not (plain mode) is only handed the text: the
  // console then draws nothing into its cells, which keep what the other calls made of them.
  bool veceldas = true;
  // Every formatted output with its kind, before its cells are written.
  virtual void salida(const char* texto, clasetexto clase) = 0;
  // The same for a text whose first `propios` bytes are printable ASCII (see consola::escribe).
  virtual void salidapropia(const char* texto, clasetexto clase, std::size_t /*propios*/) { salida(texto, clase); }
  virtual void cambio() {}          // cells, cursor or cursor shape changed
  virtual void antesdeerror() {}    // something else is about to write to the terminal
  virtual void antesdeesperar() {}  // the program is about to wait for input: show what has changed
  virtual void final() {}           // the run ends: the last frame, every buffer flushed
};

struct consolavirtual : consola {
  int izq = 1, arr = 1, der = COLUMNAS, aba = FILAS;  // the text window, absolute 1-based
  int x = 1, y = 1;                                   // the cursor, absolute 1-based
  uint8_t atributo = 0x07;
  uint8_t cursorinicio = 6, cursorfin = 7;            // a normal underline cursor at start
  int campanas = 0;
  presentador* vista = nullptr;

  void ventana(int x1, int y1, int x2, int y2) override;
  void colortexto(int color) override;
  void colorfondo(int color) override;
  void borraventana() override;
  void borrafinlinea() override;
  void irxy(int nx, int ny) override;
  int posx() override { return x - izq + 1; }
  int posy() override { return y - arr + 1; }
  void escribe(const char* texto, clasetexto clase = clasetexto::normal, std::size_t propios = 0) override;
  uint8_t atributoactual() override { return atributo; }
  void leecursor(uint8_t* inicio, uint8_t* fin) override;
  void ponecursor(uint8_t inicio, uint8_t fin) override;
  void caracterbios(uint8_t c, uint8_t atrib, int n) override;

  // For presenters and tests: every cell, row by row; one cell (1-based column and row); the text of
  // one row (80 bytes of code page 437).
  const std::array<celda, COLUMNAS * FILAS>& celdas() const;
  const celda& en(int columna, int fila) const {
    return celdas()[static_cast<std::size_t>((fila - 1) * COLUMNAS + (columna - 1))];
  }
  std::string fila(int fila) const;

 private:
  void avanzafila();
  void asienta() const;
  celda* celdaen(int columna, int fila);

  mutable std::array<celda, COLUMNAS * FILAS> memoria{};
  // A window that scrolls row after row keeps its rows in a ring instead: a scroll moves where the top
  // row starts rather than every cell of the window. Whatever reads the cells, or changes them other
  // than by writing text, first puts the rows back in `memoria` in their order (asienta).
  mutable bool enanillo = false;
  mutable std::array<celda, COLUMNAS * FILAS> anillo;
  int arriba = 0;  // the ring row that holds the top row of the window
  // The row a scroll brought in at the bottom is blank, but most of it is written over at once: it is
  // blanked, in the attribute of the scroll, only where no text has been written since, from
  // `limpiadesde` (an absolute column) to the right edge, when anything else is to meet it.
  mutable int filalimpia = -1;  // its ring row, or -1 when nothing is left to blank
  mutable int limpiadesde = 0;
  mutable uint8_t atributolimpio = 0;
  void limpia() const;  // blanks what is left of that row
};
