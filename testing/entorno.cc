/*
 * Ties the global screen, system and multitasker pointers to one fixture's fakes for its lifetime.
 * Construction also resets the modules, so no test starts from the state another left.
 */
#include "testing/entorno.h"

#include "check/comprueba.h"
#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "log/identifica.h"
#include "log/log.h"
#include "platform/flujo.h"
#include "platform/transaccion.h"
#include "report/informe.h"
#include "report/listabbs.h"
#include "report/mensaje.h"
#include "screen/multitasker.h"
#include "screen/screen.h"

entornoprueba::entornoprueba() {
  con.vista = &vista;
  pantalla = &con;
  sistema = &fs;
  tareas = &dv;
  reiniciatodo();
}

entornoprueba::~entornoprueba() {
  // Streams are closed while `sistema` still points to the fake.
  cierraflujos();
  pantalla = nullptr;
  sistema = nullptr;
  tareas = nullptr;
}

int entornoprueba::codigosalida(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const salidaprueba& s) {
    // The exit handlers have already run on this path.
    return s.codigo;
  }
  // A plain return has not run them yet, so they run here.
  fs.ejecutamanejadores();
  return -1;
}

void reiniciatodo() {
  reiniciaconfig();
  reiniciacomprueba();
  reiniciadirectorio();
  reiniciatarifas();
  reiniciacmdline();
  reiniciaidentifica();
  reinicialog();
  reiniciacost();
  reiniciainforme();
  reiniciamensaje();
  reinicialistabbs();
  dvpresente = 0;
  reiniciascreen();
  reiniciatransaccion();
}
