#include "cost/cost.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/dinero.h"
#include "log/identifica.h"
#include "log/log.h"
#include "platform/comunes.h"
#include "platform/platform.h"
#include "report/datos.h"
#include "report/informe.h"
#include "report/listabbs.h"
#include "screen/salida.h"

std::array<mesrec, NANIOS * 12> meses;
int64_t costetotal;

// The holidays are read with the configuration, before the first call: whether a date is one of them
// is worked out once per date of the log, not for every call of the day.
static struct {
  bool sabido;
  fecharec fecha;
  int16_t nfestivos;
  bool festivo;
} ultimofestivo;

// What each band's times and tariff read as: worked out once, when the pricing starts, rather than
// for every call.
struct horasbanda {
  bool valida;  // both times have their ':'
  int16_t hi, mi, hf, mf;
  int tarifa;   // its position in the tariff list, -1 outside it
};
static std::array<horasbanda, std::tuple_size_v<decltype(bandas)>> horasbandas;

void reiniciacost() {
  meses.fill(mesrec{});
  costetotal = 0;
  ultimofestivo = {};
  horasbandas = {};
  reiniciaiva();
}

mesrec& totalmes(int anio, int mes) { return meses[static_cast<std::size_t>((anio - PRIMERANIO) * 12 + mes - 1)]; }

bool esfestivo() {
  if (ultimofestivo.sabido && ultimofestivo.nfestivos == nfestivos && ultimofestivo.fecha.dia == fechaactual.dia &&
      ultimofestivo.fecha.mes == fechaactual.mes && ultimofestivo.fecha.anio == fechaactual.anio)
    return ultimofestivo.festivo;
  bool festivo = false;
  for (int i = 0; i < nfestivos && !festivo; ++i) {
    const festivorec& f = festivos[static_cast<std::size_t>(i)];
    festivo = f.dia == fechaactual.dia && f.mes == fechaactual.mes && f.anio == fechaactual.anio;
  }
  ultimofestivo = {true, fechaactual, nfestivos, festivo};
  return festivo;
}

// The hour and the minute of a call's time (at most the two characters after its ':'); false without
// a ':'.
static bool horallamada(const char* hora, int16_t* hh, int16_t* mm) {
  if (esdigito(hora[0]) && esdigito(hora[1]) && hora[2] == ':' && esdigito(hora[3]) && esdigito(hora[4])) {  // HH:MM
    *hh = static_cast<int16_t>((hora[0] - '0') * 10 + (hora[1] - '0'));
    *mm = static_cast<int16_t>((hora[3] - '0') * 10 + (hora[4] - '0'));
    return true;
  }
  const char* h = std::strchr(hora, ':');
  if (!h) return false;
  char dos[3] = {};
  std::strncpy(dos, h + 1, 2);
  *hh = leeentero(hora);
  *mm = leeentero(dos);
  return true;
}

// The start and end of a band as hours and minutes; false when either has no ':'.
static bool leehorasbanda(const char* inicio, const char* fin, horasbanda* b) {
  const char* i = std::strchr(inicio, ':');
  const char* f = std::strchr(fin, ':');
  if (!i || !f) return false;
  b->hi = leeentero(inicio);
  b->mi = leeentero(i + 1);
  b->hf = leeentero(fin);
  b->mf = leeentero(f + 1);
  return true;
}

static bool entrehoras(int16_t hh, int16_t mm, const horasbanda& b) {
  if (hh < b.hi || hh > b.hf) return false;
  if (hh == b.hi && mm < b.mi) return false;
  if (hh == b.hf && mm > b.mf) return false;
  return true;
}

void iniciacost() {
  if (COSTE_MES[0]) meses.fill(mesrec{});
  for (int i = 0; i < nbandas; ++i) {
    const tarifarec& b = bandas[static_cast<std::size_t>(i)];
    horasbanda& h = horasbandas[static_cast<std::size_t>(i)];
    h = {};
    h.valida = leehorasbanda(b.inicio, b.fin, &h);
    h.tarifa = indicetarifa(b.tarifa);
  }
}

bool bandacubre(int banda, int16_t hh, int16_t mm) {
  const horasbanda& h = horasbandas[static_cast<std::size_t>(banda)];
  return h.valida && entrehoras(hh, mm, h);
}

bool horaenbanda(const char* hora, const char* inicio, const char* fin) {
  int16_t hh, mm;
  horasbanda b;
  return horallamada(hora, &hh, &mm) && leehorasbanda(inicio, fin, &b) && entrehoras(hh, mm, b);
}

int eligebanda(int16_t dia, const char* hora, const tiporec* tipo) {
  int16_t hh, mm;
  if (!horallamada(hora, &hh, &mm)) return -1;  // a time without ':' is in no band
  int t;
  if (bandallamada(dia, hh, mm, tipo, &t) < 0) return -1;
  if (t == -1) {
    muestraerror("ERROR en identificador de tarifa\r\n");
    sistema->termina(CODIGOERROR);
  }
  return t;
}

int bandallamada(int16_t dia, int16_t hh, int16_t mm, const tiporec* tipo, int* tarifa) {
  for (int i = 0; i < nbandas; ++i) {
    const tarifarec& b = bandas[static_cast<std::size_t>(i)];
    // An unknown weekday (-1) is in no day set; a holiday is only in the sets with FE (bit 7).
    if (dia < 0 || dia > DIAFESTIVO || !((b.dias >> dia) & 1)) continue;
    if (!bandacubre(i, hh, mm)) continue;
    int t = horasbandas[static_cast<std::size_t>(i)].tarifa;
    if (t != -1 && tipo && tipo->pasos[t] == 0.0f) continue;  // not priced here: a later band may be
    *tarifa = t;  // a tariff outside the list stops the search: later bands are not looked at
    return i;
  }
  return -1;
}

// A run of digits; a run too long for any connection stops growing instead of overflowing.
static int64_t digitos(const char*& p) {
  int64_t v = 0;
  for (; esdigito(*p); ++p)
    if (v <= INT32_MAX) v = v * 10 + (*p - '0');
  return v;
}

// Two digits at p.
static bool dosdigitos(const char* p) { return esdigito(p[0]) && esdigito(p[1]); }

int32_t segundosconexion(const char* conexion) {
  const char* p = conexion;
  while (esblanco(*p)) ++p;
  int64_t minutos = digitos(p);
  int64_t segundos = 0;
  if (*p == ':' && dosdigitos(p + 1) && p[3] == ':' && dosdigitos(p + 4) && p[6] == '\0') {
    // H:MM:SS, a session of hours.
    minutos = minutos * 60 + (p[1] - '0') * 10 + (p[2] - '0');
    segundos = (p[4] - '0') * 10 + (p[5] - '0');
  } else if (*p) {
    ++p;  // the separator, whatever it is
    segundos = digitos(p);
  }
  // Gathered in 32 bits, not wrapped in 16: a call of ten hours costs ten hours. A negative
  // INITCONEXION larger than the call leaves nothing to price.
  int64_t total = minutos * 60 + segundos + INITCONEXION;
  if (total < 0) return 0;
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

// Truncated toward zero, held within 32 bits.
static int32_t entero32(double v) {
  if (!(v > INT32_MIN)) return v < 0 ? INT32_MIN : 0;  // NaN counts 0
  if (v >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

int32_t pasosllamada(int32_t segundos, float paso) {
  // Each step is stored as single, so a quotient that is whole only once stored is not raised.
  float cociente = static_cast<float>(static_cast<double>(segundos) / static_cast<double>(paso));
  double pasos = std::trunc(static_cast<double>(cociente));
  if (static_cast<double>(cociente) != pasos) {
    float siguiente = static_cast<float>(static_cast<double>(cociente) + 1.0);
    pasos = std::trunc(static_cast<double>(siguiente));
  }
  return entero32(pasos);
}

float costellamada(int32_t pasos, const tiporec& tipo) {
  return static_cast<float>(static_cast<double>(pasos) * PRECIOPASO + tipo.fijo);
}


static void sinbanda(const char* fecha, const char* hora, const char* nombre) {
  muestraerror("No se ha encontrado una tarifa que sea valida para esta\r\n");
  muestraerror("llamada. Revise que su configuracion es correcta.\r\n");
  pantalla->colortexto(AVISO);
  pantalla->colorfondo(AVISOF);
  pantalla->borrafinlinea();
  char linea[128];
  std::snprintf(linea, sizeof linea, "Fecha: %s  Hora: %s  BBS: %s\r\n", fecha, hora, nombre);
  pantalla->escribe(linea, clasetexto::error);
  sistema->termina(CODIGOERROR);
}

void anotallamada(const textosllamada& textos, int16_t mes, int16_t diasemana, int32_t enviados, int32_t recibidos) {
  const char *nombre = textos.nombre.texto, *fecha = textos.fecha.texto, *hora = textos.hora.texto;
  bbsrec* b = bbsactual;
  if (!b) anotabbs(nombre);
  int16_t dia = esfestivo() ? DIAFESTIVO : diasemana;
  const tiporec* tipo = b ? &tipos[static_cast<std::size_t>(b->tipo)] : nullptr;
  int t = eligebanda(dia, hora, tipo);
  if (t < 0) sinbanda(fecha, hora, nombre);
  float coste = 0.0f;
  int64_t centimos = 0;  // of the amount the call's line prints
  int32_t segundos = 0, pasos = 0;
  if (b) {
    segundos = segundosconexion(textos.conexion.texto);
    pasos = pasosllamada(segundos, tipo->pasos[t]);
    coste = costellamada(pasos, *tipo);
    centimos = centimosimpresos(coste);
    b->centimos = sumacentimos(b->centimos, centimos);
    b->llamadas = suma32(b->llamadas, 1);
    b->enviados = suma64(b->enviados, enviados);
    b->recibidos = suma64(b->recibidos, recibidos);
    costetotal = sumacentimos(costetotal, centimos);
  }
  // The IVA rate is the one in force on the date of the call line.
  int periodo = periodoiva(fechaactual);
  if (b) anotaiva(periodo, centimos);
  // A year outside two digits is no year of a month, as a month outside 1 to 12 is none.
  if ((COSTE_MES[0] || HTML[0]) && mes >= 1 && mes <= 12 && fechaactual.anio >= 0 && fechaactual.anio <= 99) {
    mesrec& m = totalmes(aniocompleto(fechaactual.anio), mes);
    m.llamadas = suma32(m.llamadas, 1);
    m.centimos = sumacentimos(m.centimos, centimos);
    auto& p = m.porperiodo[static_cast<std::size_t>(periodo)];
    p = sumacentimos(p, centimos);
  }
  lineainforme(textos, enviados, recibidos, b ? &coste : nullptr, centimos);
  if (condatos) {  // the CSV file or the HTML page is set: the same call as data
    llamadadatos d{fecha, hora, nombre, direccionactual, b ? b->grupo : '\0', b ? tipo->nombre : nullptr,
                   b ? listatarifas[t] : nullptr, segundos, pasos, b ? &coste : nullptr, centimos, enviados,
                   recibidos, diasemana};
    anotadatos(d);
  }
}
