#include "report/informe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "cost/iva.h"
#include "log/log.h"
#include "platform/cp437.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/datos.h"
#include "report/formato.h"
#include "report/mensaje.h"
#include "screen/salida.h"

long lineasinforme;
flujo* fcostes;

constexpr char textocredito[47] = "  Control del coste de las llamadas del nodo  ";
static_assert(std::char_traits<char>::length(textocredito) == 46, "the credit fills the frame");

marco hazmarco(int sangria) {
  char horizontal[47];
  for (int i = 0; i < 46; ++i) horizontal[i] = '\xC4';
  horizontal[46] = '\0';
  marco m;
  std::snprintf(m.linea[0], sizeof m.linea[0], "%*s\xDA%s\xBF", sangria, "", horizontal);
  std::snprintf(m.linea[1], sizeof m.linea[1], "%*s\xB3       Informe generado por NIVARO v1.2B3     \xB3", sangria,
                "");
  std::snprintf(m.linea[2], sizeof m.linea[2], "%*s\xB3%46s\xB3", sangria, "", "");
  std::snprintf(m.linea[3], sizeof m.linea[3], "%*s\xB3%s\xB3", sangria, "", textocredito);
  std::snprintf(m.linea[4], sizeof m.linea[4], "%*s\xC0%s\xD9", sangria, "", horizontal);
  return m;
}

void cierramensaje() {
  if (flujo* f = fmensaje) {
    fmensaje = nullptr;
    cierrainforme(f, rutamensaje);
  }
}

static const char rayas[] = "-----------------------------------------------------------------------";
static_assert(sizeof rayas == 72, "the dash line of the totals is 71 characters");

// Banner, date lines and column header of the call list; `separahasta` is what follows the end
// date: the file keeps an empty line of its own there, the message does not.
static void encabeza(flujo* f, const char* separahasta) {
  marco m = hazmarco(16);
  imprimeflujo(f, "%s\n%s\n%s\n%s\n%s\n\n", m.linea[0], m.linea[1], m.linea[2], m.linea[3], m.linea[4]);
  if (fechaini[0] != '\0') imprimeflujo(f, "                Llamadas hechas desde: %s\n", fechaini);
  if (fechafin[0] != '\0') imprimeflujo(f, "                                hasta: %s\n%s", fechafin, separahasta);
  if (fechaini[0] != '\0') imprimeflujo(f, "\n");
  imprimeflujo(f, "%s\n%s\n", " Fecha     Hora      BBS                   B. Rec.   B. Env.   Tiempo  Importe",
               " --------  --------  --------------------  --------  --------  ------  -------");
}

void cabecerainforme() {
  colores(REALZADO, REALZADOF);
  pantalla->escribe(" Fecha    Hora     BBS                  B. Rec.  B. Env.  Tiempo Importe\r\n");
  pantalla->escribe(" -------- -------- -------------------- -------- -------- ------ -------\r\n");
  colores(TEXTO, FONDO);
  if (NETMAIL[0] != '\0' && !solopantalla) creamensaje(1);
  if (fmensaje) encabeza(fmensaje, "");
  if (COSTES[0] != '\0' && !solopantalla) {
    fcostes = abreflujo(COSTES, "w");
    if (!fcostes) {
      muestraerror("ERROR: Imposible generar fichero de costes (%s)\n", COSTES);
      sistema->termina(CODIGOERROR);
    }
    encabeza(fcostes, "\n");
  }
  abredatos();
}

// One call line: a blank, then the fields with `hueco` blanks between them, as " %8s %8s %-20.20s %8ld
// %8ld %6s %7.2f" writes them with one blank for each space; an unlisted BBS shows "??????" one
// column further right instead of the cost. Then CR LF and a NUL. Wider values widen their fields.
template <int hueco>
static char* ponllamada(char* p, const textosllamada& t, long rec, long env, const float* coste, int64_t centimos) {
  auto separa = [](char* q) {
    std::memcpy(q, blancosformato, hueco);
    return q + hueco;
  };
  *p++ = ' ';
  p = separa(alineatexto<8>(p, t.fecha.texto, t.fecha.largo));  // "%8s"
  p = separa(alineatexto<8>(p, t.hora.texto, t.hora.largo));
  p = separa(alineatexto<20>(p, t.nombre.texto, std::min<std::size_t>(t.nombre.largo, 20), true));  // "%-20.20s"
  p = separa(ponlargo<8>(p, rec));
  p = separa(ponlargo<8>(p, env));
  p = separa(alineatexto<6>(p, t.conexion.texto, t.conexion.largo));  // "%6s": a session of hours widens its line
  if (coste) {
    p = ponimporte<7>(p, static_cast<double>(*coste), centimos);
  } else {
    std::memcpy(p, " ??????", 7);
    p += 7;
  }
  std::memcpy(p, "\r\n", 3);
  return p + 2;
}

// The screen line from a file line of 78 columns, where every field has its own width: the same
// fields, one blank between them instead of two.
static char* lineapantalla(char* pantallalinea, const char* ficherolinea) {
  char* p = pantallalinea;
  auto trozo = [&](int desde, auto n) {
    std::memcpy(p, ficherolinea + desde, n);
    p += n;
  };
  using std::integral_constant;  // the sizes are constants: a few moves, no calls
  trozo(0, integral_constant<std::size_t, 10>{});
  trozo(11, integral_constant<std::size_t, 9>{});
  trozo(21, integral_constant<std::size_t, 21>{});
  trozo(43, integral_constant<std::size_t, 9>{});
  trozo(53, integral_constant<std::size_t, 9>{});
  trozo(63, integral_constant<std::size_t, 7>{});
  trozo(71, integral_constant<std::size_t, 7>{});
  std::memcpy(p, "\r\n", 3);
  return p + 2;
}

void lineainforme(const textosllamada& t, int32_t enviados, int32_t recibidos, const float* coste, int64_t centimos) {
  if (lineasinforme == 0) cabecerainforme();
  long rec = static_cast<long>(recibidos), env = static_cast<long>(enviados);
  bool imprimibles = t.fecha.imprimible && t.hora.imprimible && t.nombre.imprimible && t.conexion.imprimible;
  // Room for the widest line: the two texts that are never cut, and what the other fields can hold.
  std::size_t cabe = t.fecha.largo + t.hora.largo + 160;
  char corto[2][256];
  std::vector<char> largo;
  char* linea[2] = {corto[0], corto[1]};
  if (cabe > sizeof corto[0]) {
    largo.resize(2 * cabe);
    linea[0] = largo.data();
    linea[1] = largo.data() + cabe;
  }
  // The file line as the text streams write it, CR LF at its end.
  char* fin = ponllamada<2>(linea[0], t, rec, env, coste, centimos);
  std::size_t n = static_cast<std::size_t>(fin - linea[0]);
  char* finpantalla = n == 80 ? lineapantalla(linea[1], linea[0])
                              : ponllamada<1>(linea[1], t, rec, env, coste, centimos);
  // The program wrote every other field itself: with these texts printable, so is the line up to its
  // CR LF, and the screen passes it on without a look; with the date and the time printable, the
  // line up to the name.
  std::size_t propios = 0;
  if (imprimibles)
    propios = static_cast<std::size_t>(finpantalla - linea[1]) - 2;
  else if (t.fecha.imprimible && t.hora.imprimible)
    propios = 1 + std::max<std::size_t>(t.fecha.largo, 8) + 1 + std::max<std::size_t>(t.hora.largo, 8) + 1;
  pantalla->escribe(linea[1], clasetexto::normal, propios);
  // A line feed inside a field would be a line end of its own: then the streams translate the line.
  bool tal = imprimibles || std::memchr(linea[0], '\n', n - 1) == nullptr;
  if (!tal) std::memcpy(fin - 2, "\n", 2);
  for (flujo* f : {fmensaje, fcostes}) {
    if (!f) continue;
    if (tal)
      escribebytes(f, linea[0], n);
    else
      escribetexto(f, linea[0], n - 1);
  }
  ++lineasinforme;
}

piefactura hazfactura(int sangria, const char* fin) {
  ivafactura iva = ivatotal();
  piefactura f{};
  auto pon = [&](const char* rotulo, int64_t centimos) {
    std::snprintf(f.linea[f.n++], sizeof f.linea[0], "%*s%s: %s%s", sangria, "", rotulo,
                  importecentimos(centimos, 9).texto, fin);
  };
  pon("Total.........", costetotal);
  for (int i = 0; i < iva.n; ++i) {
    const lineaiva& l = iva.lineas[static_cast<std::size_t>(i)];
    char rotulo[32];
    std::snprintf(rotulo, sizeof rotulo, "%2.2d%% IVA.......", l.tasa);
    pon(rotulo, l.iva);
  }
  pon("Total factura.", sumacentimos(costetotal, iva.iva));
  return f;
}

static void escribetotales(flujo* f, const piefactura& t) {
  imprimeflujo(f, " ------%s\n", rayas);
  for (int i = 0; i < t.n; ++i) escribeflujo(f, t.linea[i]);
}

// Told beside the totals they are missing from, in this order; the reports stay those of the priced
// calls.
static void avisoslog(const resumenlog& log) {
  if (log.sinfecha > 0)
    muestraerror("AVISO: %d llamadas anteriores a la primera fecha del log no se han calculado.\r\n",
                 static_cast<int>(log.sinfecha));
  if (log.abiertahora[0] || log.abiertanombre[0])
    muestraerror("AVISO: la llamada de las %s a %s no ha terminado al final del log; no se ha calculado.\r\n",
                 log.abiertahora, log.abiertanombre);
  if (log.nomailer)
    muestraerror("AVISO: %s no tiene lineas de fecha ni de llamadas: no parece un log del mailer.\r\n", LOG);
  if (log.ninguna && filtrobbs[0])
    muestraerror("AVISO: ninguna llamada de %s en el log.\r\n", bbstecleada);
  else if (log.ninguna)
    muestraerror("AVISO: ninguna llamada del grupo %c en el log.\r\n", filtrogrupo);
}

void totalesinforme(const resumenlog& log) {
  char linea[128];
  colores(REALZADO, REALZADOF);
  std::snprintf(linea, sizeof linea, " %s\r\n", rayas);
  pantalla->escribe(linea);
  piefactura pie = hazfactura(47, "\r\n");
  for (int i = 0; i < pie.n; ++i) pantalla->escribe(pie.linea[i]);
  colores(TEXTO, FONDO);
  avisoslog(log);
  piefactura t = hazfactura(53, "\n");
  if (fmensaje) escribetotales(fmensaje, t);
  if (fcostes) escribetotales(fcostes, t);
  // Each stream is let go before it is closed: a failed close ends the program, and the end of the
  // program must not meet it again.
  if (flujo* f = fcostes) {
    fcostes = nullptr;
    cierrainforme(f, COSTES);
  }
  cierramensaje();
  cierradatos();
}

void cierrainforme(flujo* f, const char* nombre) {
  if (cierraflujo(f) == 0) return;
  muestraerror("ERROR: Imposible escribir fichero %s\r\n", nombre);
  sistema->termina(CODIGOERROR);
}

void reiniciainforme() {
  lineasinforme = 0;
  fcostes = nullptr;
  reiniciadatos();
}
