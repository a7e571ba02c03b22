#include "driver/driver.h"

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "log/log.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/costes.h"
#include "report/informe.h"
#include "report/listabbs.h"
#include "screen/multitasker.h"
#include "screen/salida.h"
#include "screen/screen.h"

static uint8_t cursorinicio, cursorfin;

void guardacursor() {
  pantalla->leecursor(&cursorinicio, &cursorfin);
  pantalla->ponecursor(0x0E, 0x00);  // start line below the end line: no cursor for the run
}

void restauracursor() { pantalla->ponecursor(cursorinicio, cursorfin); }

void restaurapantalla() {
  pantalla->ventana(1, 1, 80, 25);
  pantalla->colortexto(7);
  pantalla->colorfondo(0);
  pantalla->irxy(1, 25);
  pantalla->borrafinlinea();
  pantalla->irxy(1, 24);
  restauracursor();
}

void finejecucion() {
  restaurapantalla();
  cierraflujos();
}

void preparapantalla() {
  pantalla->irxy(1, 1);
  colores(TEXTO, FONDO);
  atributo = pantalla->atributoactual();
  rellena(0xB0, 2000);  // light shade over all 80 x 25 cells
  muestratitulo();
  ventanatrabajo();
}

int nivaro(int argc, char** argv) {
  fechaini[0] = '\0';
  fechafin[0] = '\0';
  directvideo = 0;
  TEXTO = 7;
  FONDO = 0;
  REALZADO = 15;
  BORDE = 7;
  BORDEF = 0;
  AVISO = 15;
  AVISOF = 0;

  sistema->alsalir(finejecucion);
  guardacursor();
  pantalla->borraventana();
  muestratitulo();
  leeparametros(argc, argv);
  if (dvversion() != 0) dvpresente = 1;
  leeconfig();
  preparapantalla();
  procesalog();
  totalesinforme();
  informebbs();
  informemes();
  listabbs();
  return 1;
}
