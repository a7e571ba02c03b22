// screen.h: the fixed layout of the 80x25 screen and the small toolkit it is drawn with: the box
// styles, a frame in the current style, and the BIOS routine that repeats one character.
#pragma once

#include <array>
#include <cstdint>

struct estilorec {  // eight characters of code page 437, in this order
  uint8_t arriba, abajo, izquierda, derecha;
  uint8_t supizq, supder, infizq, infder;  // the corners
};

extern const std::array<estilorec, 17> tablarec;  // styles 0 to 16
extern const estilorec* recactual;  // none until a style is chosen; recuadro then takes style 15
extern uint8_t atributo;            // what rellena writes with: foreground low, background high

void settiporec(int n);  // makes style n current; outside 0 to 16 ends the program with an error
// A frame from (x1, y1) to (x2, y2), corners included, in the current style and text colours; the
// inside is left alone. Returns 0.
int recuadro(int x1, int y1, int x2, int y2);
void rellena(uint8_t c, int n);  // c in `atributo` n times from the cursor on; the cursor stays
void muestratitulo();            // the title panel, rows 1 to 6; leaves the cursor at 1,7
// The framed work window, rows 7 to 23, and the multitasker notice on row 24; the inside of the
// frame stays the current text window.
void ventanatrabajo();

void reiniciascreen();  // no style chosen, `atributo` 7
