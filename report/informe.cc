#include "report/informe.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "cost/cost.h"
#include "driver/driver.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/mensaje.h"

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

void impuestos(float importe, float* iva, float* total) {
  *iva = static_cast<float>(static_cast<double>(importe) * IMPUESTO / 100.0);
  *total = static_cast<float>(static_cast<double>(importe) + static_cast<double>(*iva));
}

void cierramensaje() {
  if (flujo* f = fmensaje) {
    fmensaje = nullptr;
    cierrainforme(f, rutamensaje);
  }
}

static const char rayas[] = "-----------------------------------------------------------------------";
static_assert(sizeof rayas == 72, "the dash line of the totals is 71 characters");

// A call line may be wider than its columns (long byte counts, a large cost): sized to what it holds.
static std::string formatea(const char* formato, ...) __attribute__((format(printf, 1, 2)));
static std::string formatea(const char* formato, ...) {
  va_list args;
  va_start(args, formato);
  va_list copia;
  va_copy(copia, args);
  int n = std::vsnprintf(nullptr, 0, formato, args);
  va_end(args);
  std::vector<char> texto(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(texto.data(), texto.size(), formato, copia);
  va_end(copia);
  return std::string(texto.data());
}

static void colores(int16_t texto, int16_t fondo) {
  pantalla->colortexto(texto);
  pantalla->colorfondo(fondo);
}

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
  if (NETMAIL[0] != '\0') creamensaje(1);
  if (fmensaje) encabeza(fmensaje, "");
  if (COSTES[0] != '\0') {
    fcostes = abreflujo(COSTES, "w");
    if (!fcostes) {
      muestraerror("ERROR: Imposible generar fichero de costes (%s)\n", COSTES);
      sistema->termina(1);
    }
    encabeza(fcostes, "\n");
  }
}

void lineainforme(const char* fecha, const char* hora, const char* nombre, const char* conexion, int32_t enviados,
                  int32_t recibidos, const float* coste) {
  if (lineasinforme == 0) cabecerainforme();
  long rec = static_cast<long>(recibidos), env = static_cast<long>(enviados);
  std::string pantallalinea, texto;
  if (coste) {
    double c = *coste;
    pantallalinea = formatea(" %8s %8s %-20.20s %8ld %8ld %6.6s %7.2f\r\n", fecha, hora, nombre, rec, env, conexion, c);
    texto = formatea("%8s  %8s  %-20.20s  %8ld  %8ld  %6.6s  %7.2f", fecha, hora, nombre, rec, env, conexion, c);
  } else {
    pantallalinea = formatea(" %8s %8s %-20.20s %8ld %8ld %6.6s  \?\?\?\?\?\?\r\n", fecha, hora, nombre, rec, env, conexion);
    texto = formatea("%8s  %8s  %-20.20s  %8ld  %8ld  %6.6s   \?\?\?\?\?\?", fecha, hora, nombre, rec, env, conexion);
  }
  pantalla->escribe(pantallalinea.c_str());
  if (fmensaje) imprimeflujo(fmensaje, " %s\n", texto.c_str());
  if (fcostes) imprimeflujo(fcostes, " %s\n", texto.c_str());
  ++lineasinforme;
}

static void escribetotales(flujo* f, double total, double iva, double factura) {
  imprimeflujo(f, " ------%s\n", rayas);
  imprimeflujo(f, "                                                     Total.........: %9.2f\n", total);
  imprimeflujo(f, "                                                     %2.2d%% IVA.......: %9.2f\n", IMPUESTO, iva);
  imprimeflujo(f, "                                                     Total factura.: %9.2f\n", factura);
}

void totalesinforme() {
  float iva, factura;
  impuestos(costetotal, &iva, &factura);
  char linea[128];
  colores(REALZADO, REALZADOF);
  std::snprintf(linea, sizeof linea, " %s\r\n", rayas);
  pantalla->escribe(linea);
  std::snprintf(linea, sizeof linea, "                                               Total.........: %9.2f\r\n",
                static_cast<double>(costetotal));
  pantalla->escribe(linea);
  std::snprintf(linea, sizeof linea, "                                               %2.2d%% IVA.......: %9.2f\r\n",
                IMPUESTO, static_cast<double>(iva));
  pantalla->escribe(linea);
  std::snprintf(linea, sizeof linea, "                                               Total factura.: %9.2f\r\n",
                static_cast<double>(factura));
  pantalla->escribe(linea);
  colores(TEXTO, FONDO);
  if (fmensaje) escribetotales(fmensaje, costetotal, iva, factura);
  if (fcostes) escribetotales(fcostes, costetotal, iva, factura);
  // Each stream is let go before it is closed: a failed close ends the program, and the end of the
  // program must not meet it again.
  if (flujo* f = fcostes) {
    fcostes = nullptr;
    cierrainforme(f, COSTES);
  }
  cierramensaje();
}

void cierrainforme(flujo* f, const char* nombre) {
  if (cierraflujo(f) == 0) return;
  muestraerror("ERROR: Imposible escribir fichero %s\r\n", nombre);
  sistema->termina(1);
}

void reiniciainforme() {
  lineasinforme = 0;
  fcostes = nullptr;
}
