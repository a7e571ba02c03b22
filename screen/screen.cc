#include "screen/screen.h"

#include <cstdio>

#include "platform/platform.h"
#include "screen/multitasker.h"
#include "screen/salida.h"

const std::array<estilorec, 17> tablarec = {{
    {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // all single
    {0xCD, 0xC4, 0xB3, 0xB3, 0xD5, 0xB8, 0xC0, 0xD9},  // top double
    {0xC4, 0xC4, 0xBA, 0xB3, 0xD6, 0xBF, 0xD3, 0xD9},  // left double
    {0xC4, 0xC4, 0xB3, 0xBA, 0xDA, 0xB7, 0xC0, 0xBD},  // right double
    {0xC4, 0xCD, 0xB3, 0xB3, 0xDA, 0xBF, 0xD4, 0xBE},  // bottom double
    {0xCD, 0xC4, 0xB3, 0xBA, 0xD5, 0xBB, 0xC0, 0xBD},  // top and right double
    {0xCD, 0xC4, 0xBA, 0xB3, 0xC9, 0xB8, 0xD3, 0xD9},  // top and left double
    {0xC4, 0xCD, 0xBA, 0xB3, 0xD6, 0xBF, 0xC8, 0xBE},  // bottom and left double
    {0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xB7, 0xD4, 0xBC},  // bottom and right double
    {0xC4, 0xC4, 0xBA, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},  // left and right double
    {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},  // top and bottom double
    {0xC4, 0xCD, 0xBA, 0xBA, 0xD6, 0xB7, 0xC8, 0xBC},  // all double but the top
    {0xCD, 0xCD, 0xB3, 0xBA, 0xD5, 0xBB, 0xD4, 0xBC},  // all double but the left
    {0xCD, 0xC4, 0xBA, 0xBA, 0xC9, 0xBB, 0xD3, 0xBD},  // all double but the bottom
    {0xCD, 0xCD, 0xBA, 0xB3, 0xC9, 0xB8, 0xC8, 0xBE},  // all double but the right
    {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // all double
    {0xDC, 0xDF, 0xDB, 0xDB, 0xDC, 0xDC, 0xDF, 0xDF},  // solid blocks
}};

const estilorec* recactual = nullptr;
uint8_t atributo = 0x07;

// The four lines of the title panel, 45 characters each, then the line end.
static constexpr const char* titulo[4] = {
    "   NIVARO (Coste de las llamadas del nodo)   \r\n",
    "                                             \r\n",
    "   Escrito por y para los sysops de la red   \r\n",
    "   Version 1.2B3 del 28 de febrero de 1994   \r\n",
};

static constexpr bool cuarentaycinco() {
  for (const char* t : titulo) {
    int n = 0;
    while (t[n] != '\0') ++n;
    if (n != 45 + 2) return false;
  }
  return true;
}
static_assert(cuarentaycinco(), "a title line fills the 45 columns inside the panel exactly");

void settiporec(int n) {
  if (n < 0 || n >= static_cast<int>(tablarec.size())) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "settiporec( %d ) : Tipo de recuadro no existente", n);
    pantalla->escribe(texto);
    sistema->termina(CODIGOERROR);
  }
  recactual = &tablarec[static_cast<std::size_t>(n)];
}

void rellena(uint8_t c, int n) { pantalla->caracterbios(c, atributo, n); }

static void pon(int x, int y, uint8_t c, int n) {
  pantalla->irxy(x, y);
  rellena(c, n);
}

int recuadro(int x1, int y1, int x2, int y2) {
  atributo = pantalla->atributoactual();
  if (!recactual) settiporec(15);
  const estilorec& r = *recactual;
  int w = x2 - x1 - 1;
  // A count of 0 would be 65536 cells to the BIOS: a frame two columns wide has no top or bottom edge.
  pon(x1, y1, r.supizq, 1);
  if (w > 0) pon(x1 + 1, y1, r.arriba, w);
  pon(x2, y1, r.supder, 1);
  for (int y = y1 + 1; y < y2; ++y) {
    pon(x1, y, r.izquierda, 1);
    pon(x2, y, r.derecha, 1);
  }
  pon(x1, y2, r.infizq, 1);
  if (w > 0) pon(x1 + 1, y2, r.abajo, w);
  pon(x2, y2, r.infder, 1);
  return 0;
}

void muestratitulo() {
  colores(BORDE, BORDEF);
  recuadro(17, 1, 63, 6);
  pantalla->ventana(18, 2, 62, 5);
  colores(BORDE, BORDEF);
  pantalla->borraventana();
  pantalla->ventana(1, 1, 80, 25);
  colores(REALZADO, REALZADOF);
  for (int i = 1; i <= 4; ++i) {
    pantalla->irxy(18, i + 1);
    pantalla->escribe(titulo[i - 1], clasetexto::adorno);
  }
  pantalla->ventana(1, 1, 80, 25);
  colores(TEXTO, FONDO);
  pantalla->irxy(1, 7);
}

void ventanatrabajo() {
  settiporec(0);
  colores(BORDE, BORDEF);
  recuadro(3, 7, 78, 23);
  colores(TEXTO, FONDO);
  uint16_t version = dvversion();
  if (version != 0) {
    pantalla->irxy(27, 24);
    colores(AVISO, AVISOF);
    char aviso[40];
    std::snprintf(aviso, sizeof aviso, "  Desqview %d.%d instalado  ", version >> 8, version & 0xFF);
    pantalla->escribe(aviso, clasetexto::adorno);
  }
  pantalla->ventana(4, 8, 77, 22);
  pantalla->colorfondo(BORDEF);
  pantalla->borraventana();
  pantalla->colorfondo(FONDO);
}

void reiniciascreen() {
  recactual = nullptr;
  atributo = 0x07;
}
