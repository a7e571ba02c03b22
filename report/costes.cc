#include "report/costes.h"

#include <cstdio>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "cost/iva.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/formato.h"
#include "report/informe.h"
#include "report/mensaje.h"
#include "screen/salida.h"

const char* const nombresmes[12] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                           "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The report file, created or emptied; its failure ends the program before any message exists.
static flujo* creainforme(const char* nombre) {
  flujo* f = abreflujo(nombre, "w");
  if (f == nullptr) {
    muestraerror("ERROR: Imposible crear fichero %s\n", nombre);
    sistema->termina(CODIGOERROR);
  }
  return f;
}

// The message and the file differ only in the empty line after the end date.
static void cabecerabbs(flujo* f, bool fichero) {
  marco m = hazmarco(15);
  imprimeflujo(f, "%s\n%s\n%s\n%s\n%s\n\n", m.linea[0], m.linea[1], m.linea[2], m.linea[3], m.linea[4]);
  if (fechaini[0] != '\0') imprimeflujo(f, "               Llamadas hechas desde: %s\n", fechaini);
  if (fechafin[0] != '\0')
    imprimeflujo(f, fichero ? "                               hasta: %s\n\n" : "                               hasta: %s\n",
                 fechafin);
  if (fechaini[0] != '\0') imprimeflujo(f, "\n");
  imprimeflujo(f, "%s\n%s\n", "       BBS                        B. Rec.   B. Env.   Llamadas  Importe",
               "       -------------------------  --------  --------  --------  -------");
}

static void totalesbbs(flujo* f, const piefactura& t) {
  imprimeflujo(f, "%s\n", "       ----------------------------------------------------------------");
  for (int i = 0; i < t.n; ++i) escribeflujo(f, t.linea[i]);
}

void informebbs() {
  if (COSTE_BBS[0] == '\0' || solopantalla) return;  // a report of files only
  flujo* f = creainforme(COSTE_BBS);
  // Entries that the log pass added stand at the end of the directory until now.
  ordenadirectorio();
  if (NETMAIL[0] != '\0') creamensaje(2);
  if (fmensaje != nullptr) cabecerabbs(fmensaje, false);
  cabecerabbs(f, true);
  for (int i = 0; i < nbbs; ++i) {
    const bbsrec* b = directorio[static_cast<std::size_t>(i)];
    if (b->centimos == 0) continue;
    char linea[160];
    std::snprintf(linea, sizeof linea, "       %-25.25s  %8lld  %8lld  %8d  %s\n", b->nombre,
                  static_cast<long long>(b->recibidos), static_cast<long long>(b->enviados), b->llamadas,
                  importecentimos(b->centimos, 7).texto);
    escribeflujo(f, linea);
    if (fmensaje != nullptr) escribeflujo(fmensaje, linea);
  }
  piefactura t = hazfactura(46, "\n");
  if (fmensaje != nullptr) totalesbbs(fmensaje, t);
  totalesbbs(f, t);
  cierrainforme(f, COSTE_BBS);
  cierramensaje();
}

// A row of the month table: the amount, its IVA and the amount with it, each as "%7.2f" writes it.
struct importesmes {
  textoimporte importe, iva, total;
};
static importesmes importesde(int64_t centimos, int64_t iva) {
  return {importecentimos(centimos, 7), importecentimos(iva, 7), importecentimos(sumacentimos(centimos, iva), 7)};
}

static const char* const cabeceramesa = "         Mes         Llamadas  Importe  IVA      Total";
static const char* const reglames = "         ----------  --------  -------  -------  -------";
static const char* const cierremes = "         -----------------------------------------------";

void informemes() {
  if (COSTE_MES[0] == '\0' || solopantalla) return;
  flujo* f = creainforme(COSTE_MES);
  if (NETMAIL[0] != '\0') creamensaje(3);
  marco m = hazmarco(8);
  if (fmensaje != nullptr) {
    imprimeflujo(fmensaje, "%s\n%s\n%s\n%s\n%s\n\n", m.linea[0], m.linea[1], m.linea[2], m.linea[3], m.linea[4]);
    if (fechaini[0] != '\0') imprimeflujo(fmensaje, "          Llamadas hechas desde: %s\n", fechaini);
    if (fechafin[0] != '\0') imprimeflujo(fmensaje, "                          hasta: %s\n", fechafin);
    if (fechaini[0] != '\0') imprimeflujo(fmensaje, "\n");
    imprimeflujo(fmensaje, "%s\n%s\n", cabeceramesa, reglames);
  }
  // The file sits to the right of the message: the box and dates 8 columns, the table 7.
  imprimeflujo(f, "%8s%s\n%8s%s\n%8s%s\n%8s%s\n%8s%s\n\n", "", m.linea[0], "", m.linea[1], "", m.linea[2], "",
               m.linea[3], "", m.linea[4]);
  if (fechaini[0] != '\0') imprimeflujo(f, "%8s          Llamadas hechas desde: %s\n", "", fechaini);
  if (fechafin[0] != '\0') imprimeflujo(f, "%8s                          hasta: %s\n\n", "", fechafin);
  if (fechaini[0] != '\0') imprimeflujo(f, "\n");
  imprimeflujo(f, "%7s%s\n%7s%s\n", "", cabeceramesa, "", reglames);

  // A month is printed when it cost something. Each year is named before its first month, when the
  // printed months are of more than one year.
  int primero = -1, ultimo = -1;  // the years of the first and the last printed month
  for (int i = 0; i < NANIOS * 12; ++i)
    if (meses[static_cast<std::size_t>(i)].centimos != 0) {
      if (primero < 0) primero = i / 12;
      ultimo = i / 12;
    }
  int32_t llamadas = 0;
  int anioescrito = -1;
  for (int i = 0; i < NANIOS * 12; ++i) {
    const mesrec& mes = meses[static_cast<std::size_t>(i)];
    if (mes.centimos == 0) continue;
    if (primero != ultimo && i / 12 != anioescrito) {
      anioescrito = i / 12;
      imprimeflujo(f, "%16s%d\n", "", PRIMERANIO + anioescrito);
      if (fmensaje != nullptr) imprimeflujo(fmensaje, "%9s%d\n", "", PRIMERANIO + anioescrito);
    }
    importesmes im = importesde(mes.centimos, ivames(mes.centimos, mes.porperiodo));
    // Wraps past 32 bits instead of overflowing, which no log of calls reaches.
    llamadas = static_cast<int32_t>(static_cast<uint32_t>(llamadas) + static_cast<uint32_t>(mes.llamadas));
    imprimeflujo(f, "%10s      %-10.10s  %8d  %s  %s  %s\n", "", nombresmes[i % 12], mes.llamadas, im.importe.texto,
                 im.iva.texto, im.total.texto);
    if (fmensaje != nullptr)
      imprimeflujo(fmensaje, "%8s %-10.10s  %8d  %s  %s  %s\n", "", nombresmes[i % 12], mes.llamadas,
                   im.importe.texto, im.iva.texto, im.total.texto);
  }
  // The IVA of the totals is the invoice's, that of the other reports, not the sum of the months' IVA.
  importesmes t = importesde(costetotal, ivatotal().iva);
  if (fmensaje != nullptr) {
    imprimeflujo(fmensaje, "%s\n", cierremes);
    imprimeflujo(fmensaje, "%8s TOTALES:    %8d  %s  %s  %s\n", "", llamadas, t.importe.texto, t.iva.texto,
                 t.total.texto);
  }
  imprimeflujo(f, "%5s  %s\n", "", cierremes);
  imprimeflujo(f, "%10s      TOTALES:    %8d  %s  %s  %s\n", "", llamadas, t.importe.texto, t.iva.texto,
               t.total.texto);
  cierrainforme(f, COSTE_MES);
  cierramensaje();
}
