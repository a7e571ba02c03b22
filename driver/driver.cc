#include "driver/driver.h"

#include <string>

#include "cmdline/cmdline.h"
#include "check/comprueba.h"
#include "config/config.h"
#include "cost/cost.h"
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
  sistema->descarta();  // after a complete run nothing is left to remove
}

static void esperaotra() { muestraerror("Esperando a que termine otra copia de NIVARO...\r\n"); }

// Before the run writes anything: a second run in the node folder waits for the first to end, so
// that its reports and message numbers come after the first's.
static void ocupacarpeta() {
  if (sistema->bloquea(esperaotra)) return;
  muestraerror("ERROR: Otra copia de NIVARO sigue en marcha\r\n");
  sistema->termina(CODIGOERROR);
}

// A commit that an earlier run left half made is undone before this run does anything, under the
// folder's lock; the run says so after its totals. A run that writes nothing only tells of it.
static bool deshecha = false;

static void recuperacarpeta() {
  std::string fallo;
  int r = sistema->recupera(true, &fallo);
  if (r < 0) {
    muestraerror("ERROR: Imposible deshacer la colocacion a medias de una ejecucion anterior: %s\r\n", fallo.c_str());
    sistema->termina(CODIGOERROR);
  }
  deshecha = r > 0;
}

static void avisadiario() {
  std::string fallo;
  if (solopantalla || comprobacion) {
    if (sistema->recupera(false, &fallo) != 0)
      muestraerror("AVISO: una ejecucion anterior no termino de colocar sus ficheros; la proxima los dejara como "
                   "estaban.\r\n");
  } else if (deshecha) {
    muestraerror("AVISO: deshecha la colocacion a medias de una ejecucion anterior.\r\n");
  }
}

// What the run wrote, put in place all together; a failure stops there and is told like any other.
static void confirmaejecucion() {
  fallofinal fallo;
  if (sistema->confirma(&fallo) == 0) return;
  if (fallo.mensaje)
    muestraerror("ERROR: Imposible crear mensaje: %s\r\n", fallo.nombre.c_str());
  else
    muestraerror("ERROR: Imposible escribir fichero %s\r\n", fallo.nombre.c_str());
  sistema->termina(CODIGOERROR);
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
  deshecha = false;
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
  // The check reads NIVARO.CFG as below and stops there: no lock, no screen, nothing written.
  if (comprobacion) {
    int avisos = compruebaconfig();
    avisadiario();
    return avisos == 0 ? 0 : CODIGOERROR;
  }
  leeconfig();
  iniciacost();
  if (!solopantalla) {  // a run that is only shown writes nothing
    ocupacarpeta();
    recuperacarpeta();
  }
  preparapantalla();
  resumenlog log = procesalog();
  // A run that is only shown ends with its totals in the window: the list of unlisted BBS goes first.
  if (solopantalla) listabbs();
  totalesinforme(log);
  avisadiario();
  informebbs();
  informemes();
  if (!solopantalla) listabbs();
  confirmaejecucion();
  return 1;
}
