#include "log/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "cost/cost.h"
#include "log/identifica.h"
#include "platform/comunes.h"
#include "platform/cp437.h"
#include "platform/lineas.h"
#include "platform/platform.h"
#include "report/formato.h"
#include "report/informe.h"
#include "report/listabbs.h"
#include "screen/multitasker.h"
#include "screen/salida.h"

fecharec fechaactual;
const char* direccionactual = "";

// The log while the pass reads it; a fatal error in the pass leaves it open for the end of the program.
static ficherolineas* ficherolog;

void reinicialog() {
  fechaactual = fecharec{};
  direccionactual = "";
  if (ficherolog) cierralineas(ficherolog);
  ficherolog = nullptr;
}

// The text from column n, or nullptr when the line ends before it: columns past the end of a short
// line hold whatever an earlier line left in the reader's buffer.
static const char* columna(const char* linea, int n) {
  for (int i = 0; i < n; ++i)
    if (linea[i] == '\0') return nullptr;
  return linea + n;
}

// The characters of texto stand in the line from column n.
static bool hayen(const char* linea, int n, const char* texto) {
  const char* p = columna(linea, n);
  if (!p) return false;
  for (; *texto; ++p, ++texto)
    if (*p != *texto) return false;  // the end of the line differs from any character
  return true;
}

// The same for a line of the log in hand, whose length the reader has counted.
template <std::size_t N>
static bool hay(const char* linea, int largo, int n, const char (&texto)[N]) {
  return n + static_cast<int>(N - 1) <= largo && std::memcmp(linea + n, texto, N - 1) == 0;
}

// The first c among the n characters at p, or nullptr.
static const char* buscaen(const char* p, int n, char c) {
  return static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(n)));
}

// The first c of the line from column n, or nullptr.
static const char* busca(const char* linea, int largo, int n, char c) {
  if (n >= largo) return nullptr;
  return buscaen(linea + n, largo - n, c);
}

// Up to `n` characters from column `desde`, fewer where the line ends; destino holds n + 1.
static void trozo(const char* linea, int desde, int n, char* destino) {
  const char* p = columna(linea, desde);
  int i = 0;
  for (; p && i < n && p[i]; ++i) destino[i] = p[i];
  destino[i] = '\0';
}

int16_t diasemana(const char* linea) {
  static const char* const dias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int16_t i = 0; i < 7; ++i)
    if (hayen(linea, 12, dias[i])) return i;
  return -1;
}

void leefecha(const char* linea, char* fecha) {
  static const char* const nombres[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int mes = 0;
  while (mes < 12 && !hayen(linea, 19, nombres[mes])) ++mes;
  if (mes == 12) {
    muestraerror("ERROR en formato de fecha:\r\n%-74.74s\r\n", linea);
    sistema->termina(CODIGOERROR);
  }
  char dia[3], anio[3];
  trozo(linea, 16, 2, dia);
  trozo(linea, 23, 2, anio);
  char texto[24];  // room for any int, though the month has two digits
  std::snprintf(texto, sizeof texto, "%2.2s/%2.2d/%2.2s", dia, mes + 1, anio);
  trozo(texto, 0, 8, fecha);
  fechaactual.dia = static_cast<uint8_t>(leeentero(dia));
  fechaactual.mes = static_cast<uint8_t>(mes + 1);
  fechaactual.anio = leeentero(anio);
}

int comparafecha(const char* a, const char* b) {
  int32_t x = clavefecha(a), y = clavefecha(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Seconds of the day of a stamp HH:MM:SS; missing parts count 0.
static int64_t segundosdia(const char* sello) {
  int64_t partes[3] = {0, 0, 0};
  const char* p = sello;
  for (int i = 0; i < 3 && p; ++i) {
    partes[i] = leelargo(p);
    p = std::strchr(p, ':');
    if (p) ++p;
  }
  return partes[0] * 3600 + partes[1] * 60 + partes[2];
}

void tiempoconexion(char* destino, const char* inicio, const char* fin) {
  // Held in 32 bits, so that a connection of hours does not wrap into a negative time.
  int32_t diferencia = static_cast<int32_t>(segundosdia(fin) - segundosdia(inicio));
  if (diferencia < 0) diferencia += 86400;  // the connection ran past midnight
  char* p = pondosdigitos(destino, diferencia / 60);  // "%2.2d:%2.2d", up to 13 characters
  *p++ = ':';
  *pondosdigitos(p, diferencia % 60) = '\0';
}


// A number of the log as leelargo reads it; the usual one, digits straight away, read here.
static int32_t numero(const char* p) {
  if (!esdigito(*p)) return leelargo(p);
  uint32_t v = 0;  // gathered in 32 bits, wrapping as leelargo does
  for (; esdigito(*p); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(v);
}


static void pausa() {
  if (dvpresente) dvpausa();
}

// The call in hand while the pass follows it; the texts hold their settings' lengths.
struct llamadarec {
  char nombre[36];
  char direccion[20];  // empty when the call line gives none
  std::size_t largodireccion;  // its length: the copy of the line has no NUL in it
  char hora[9];
  char conexion[16];   // an end line's token of another form than M:SS or H:MM:SS is cut to 5
  int32_t enviados, recibidos;
  // The date of the call line: a date line during the connection is the date of the calls after it.
  char fecha[9];
  int16_t dia;
  fecharec numeros;  // the same as numbers, for its month and the holiday test
  // What the report line needs of the texts, found as they are made: the lengths of the name, the
  // connect time and the date, and which texts are printable ASCII. The time is always eight
  // characters of its line; the connect time is made of digits, ':' and blanks only.
  uint8_t largonombre, largoconexion, largofecha;
  bool nombreimprimible, horaimprimible, fechaimprimible;
};

// Up to `maximo` characters of the line from column desde, up to a ',' or its end, into destino; returns
// how many. coma is the first ',' from desde on when `sabida` (nullptr for none); else it is looked for.
static int hastacoma(const char* linea, int largo, int desde, int maximo, char* destino, const char* coma,
                     bool sabida) {
  int n = largo > desde ? std::min(maximo, largo - desde) : 0;
  if (!sabida) coma = buscaen(linea + desde, n, ',');
  if (coma && coma < linea + desde + n) n = static_cast<int>(coma - (linea + desde));
  if (n > 0) std::memcpy(destino, linea + desde, static_cast<std::size_t>(n));
  destino[n] = '\0';
  return n;
}

static void leellamada(const char* linea, int largo, llamadarec& ll) {
  const char* coma = busca(linea, largo, 0, ',');  // the first of the line, which ends the address
  // The name ends at the first ',' from column 20, which is that one unless it comes before.
  bool sabida = !coma || coma >= linea + 20;
  int n = hastacoma(linea, largo, 20, 35, ll.nombre, coma, sabida);
  ll.largonombre = static_cast<uint8_t>(n);
  ll.nombreimprimible = sonimprimibles(ll.nombre, static_cast<std::size_t>(n));
  // A call line without an address is known by its name alone: the address of an earlier call would
  // find that call's BBS in the address cache and charge it this call.
  ll.direccion[0] = '\0';
  ll.largodireccion = 0;
  if (coma) {
    const char* d = coma + 1;
    while (*d == ' ') ++d;
    n = hastacoma(linea, largo, static_cast<int>(d - linea), 19, ll.direccion, nullptr, false);
    ll.largodireccion = static_cast<std::size_t>(n);
  }
}

// The time stamp of a connect or stamp line, its second word, as palabra takes it: at once in the
// usual "c HH:MM:SS" shape, through palabra otherwise.
static void sello(const char* linea, int largo, char* destino) {
  bool blanco = largo < 10 || esblanco(linea[0]) || !esblanco(linea[1]);
  for (int i = 2; i < 10 && !blanco; ++i) blanco = esblanco(linea[i]);
  if (blanco) {
    palabra(linea, destino, 8, 2);
    return;
  }
  std::memcpy(destino, linea + 2, 8);
  destino[8] = '\0';
}

// The end line: the connect-time token after its first ',' and the number that follows it, which
// counts as bytes sent. Without a ',' the call has no connect time: it costs its fixed charge.
static void leefinal(const char* linea, int largo, llamadarec& ll) {
  ll.conexion[0] = '\0';
  ll.largoconexion = 0;
  const char* p = busca(linea, largo, 0, ',');
  if (!p) return;
  ++p;
  while (*p == ' ') ++p;
  // M:SS with any number of minutes, or H:MM:SS, is taken whole; any other token is cut to five.
  const char* q = p;
  while (esdigito(*q)) ++q;
  bool entero = q > p && *q == ':' && esdigito(q[1]) && esdigito(q[2]);
  if (entero && q[3] == ':') entero = esdigito(q[4]) && esdigito(q[5]) && q[6] != ':' && !esdigito(q[6]);
  else if (entero) entero = q[3] != ':' && !esdigito(q[3]);
  int maximo = entero ? static_cast<int>(sizeof ll.conexion) - 1 : 5;
  int n = 0;
  for (; esdigito(*p) || *p == ':'; ++p)
    if (n < maximo) ll.conexion[n++] = *p;
  ll.conexion[n] = '\0';
  ll.largoconexion = static_cast<uint8_t>(n);
  // The number comes next: at once after the mailer's usual words, else at the next digit.
  if (hay(linea, largo, static_cast<int>(p - linea), " connect, ")) p += 10;
  while (*p && !esdigito(*p)) ++p;
  if (*p) ll.enviados = suma32(ll.enviados, numero(p));
}

// A transfer line: the number two characters after the first ';' from column 12.
static int32_t bytestransferencia(const char* linea, int largo) {
  const char* p = busca(linea, largo, 12, ';');
  if (!p || p + 1 >= linea + largo) return 0;
  return numero(p + 2);
}

// The call is priced entirely on the date of its own call line, the holiday test included, which
// reads fechaactual; the current date of the log is put back after it.
static void entregallamada(const llamadarec& ll) {
  fecharec actual = fechaactual;
  fechaactual = ll.numeros;
  direccionactual = ll.direccion;
  textosllamada t{{ll.fecha, ll.largofecha, ll.fechaimprimible},
                  {ll.hora, 8, ll.horaimprimible},
                  {ll.nombre, ll.largonombre, ll.nombreimprimible},
                  {ll.conexion, ll.largoconexion, true}};
  anotallamada(t, ll.numeros.mes, ll.dia, ll.enviados, ll.recibidos);
  direccionactual = "";
  fechaactual = actual;
}

// The pass between two lines: the line in hand, the date in force and what the run is told.
struct pasadarec {
  ficherolineas* f;
  char* linea = nullptr;
  int largo = 0;  // of the line in hand
  char fecha[9] = "";
  uint8_t largofecha = 0;  // ... measured at its date line
  bool fechaimprimible = true;
  int16_t dia = -1;
  int direccion = 0;      // of the latest transfer line of the pass: 0 none, 1 sent, 2 received
  bool hayfecha = false;  // calls before the first date line have no date: counted, not priced
  bool pasada = false;    // the current date is after the end of the window
  bool delmailer = false;  // a date line or a call line was seen
  bool filtrada = false;   // a call line passed the filters
  resumenlog resumen{};
};

static char* lee(pasadarec& p) {
  p.linea = leelinea(p.f);
  p.largo = p.linea ? p.f->largo : 0;
  return p.linea;
}

static bool esfecha(const char* linea) { return linea[0] == '-' && linea[1] == '-'; }
static bool esllamada(const pasadarec& p) { return p.linea[0] == '+' && hay(p.linea, p.largo, 12, "Call"); }
static bool esconexion(const pasadarec& p) { return p.linea[0] == '=' && hay(p.linea, p.largo, 12, "CONN"); }

// Wherever a date line stands, it is the date of the calls after it; the end of the window is
// tested on the next line of the main loop.
static void tomafecha(pasadarec& p) {
  p.dia = diasemana(p.linea);
  leefecha(p.linea, p.fecha);
  textomedido f = mide(p.fecha);
  p.largofecha = static_cast<uint8_t>(f.largo);
  p.fechaimprimible = f.imprimible;
  p.hayfecha = true;
  p.pasada = fechafin[0] && comparafecha(p.fecha, fechafin) > 0;
}

// -Ini: nothing before the first date line of the window is looked at. True with that line in hand,
// false at the end of the log.
static bool buscainicio(pasadarec& p) {
  for (;;) {
    if (!lee(p)) return false;
    if (!esfecha(p.linea)) {
      if (!p.delmailer) p.delmailer = esllamada(p);
      continue;
    }
    p.delmailer = true;
    leefecha(p.linea, p.fecha);
    if (comparafecha(p.fecha, fechaini) >= 0) return true;
    pausa();
  }
}

// The call line in hand: true when the filters let its call be followed, with ll filled from it.
static bool empiezallamada(pasadarec& p, llamadarec& ll) {
  leellamada(p.linea, p.largo, ll);
  if (filtrobbs[0] && comparabbs(ll.nombre, filtrobbs) != 0) return false;
  ll.enviados = ll.recibidos = 0;
  buscabbs(ll.direccion, ll.largodireccion, ll.nombre);
  if (filtrogrupo && (!bbsactual || bbsactual->grupo != filtrogrupo)) return false;
  p.filtrada = true;
  std::memcpy(ll.hora, p.linea + 2, 8);  // the line runs on past its "Call" at column 12, without NULs
  ll.hora[8] = '\0';
  ll.horaimprimible = sonimprimibles(ll.hora, 8);
  static_assert(sizeof ll.fecha == sizeof p.fecha);
  std::memcpy(ll.fecha, p.fecha, sizeof ll.fecha);  // the date in force, its NUL within
  ll.largofecha = p.largofecha;
  ll.fechaimprimible = p.fechaimprimible;
  ll.dia = p.dia;
  ll.numeros = fechaactual;
  return true;
}

// One line of a connection: a transfer line adds its bytes to the call.
static void tomabytes(pasadarec& p, llamadarec& ll) {
  bool enviado = p.linea[12] == 'S';
  p.direccion = enviado ? 1 : 2;
  int32_t n = bytestransferencia(p.linea, p.largo);
  if (enviado)
    ll.enviados = suma32(ll.enviados, n);
  else
    ll.recibidos = suma32(ll.recibidos, n);
}

// Follows a connected call from the line after its connect line, the line in hand, to its end line,
// the next call line or the end of the log; true when the line in hand begins the next call and is
// handled again.
static bool siguellamada(pasadarec& p, llamadarec& ll) {
  // The stamps of the connect line and of the latest '?' line are only wanted when no end line comes:
  // those lines are kept where the reader left them and read when wanted, or before the reader may
  // move them.
  const char* conecta = p.linea;
  int largoconecta = p.largo;
  const char* sellada = nullptr;
  int largosellada = 0;
  char conectado[9], ultimo[9] = "";
  auto tomasellos = [&] {
    if (conecta) sello(conecta, largoconecta, conectado);
    if (sellada) sello(sellada, largosellada, ultimo);
    conecta = sellada = nullptr;
  };
  for (;;) {
    p.linea = lineaamano(p.f);
    if (!p.linea) {
      tomasellos();
      p.linea = leelinealenta(p.f);
    }
    p.largo = p.linea ? p.f->largo : 0;
    if (!p.linea) {  // the log ends inside the connection: the call is told, not priced
      copiatexto(p.resumen.abiertahora, ll.hora);
      copiatexto(p.resumen.abiertanombre, ll.nombre);
      pausa();
      return false;
    }
    char c = p.linea[0];
    if (c == '?') {
      sellada = p.linea;
      largosellada = p.largo;
    } else if (esllamada(p)) {
      // The next call begins: this one is priced by its stamps and the new line handled again.
      tomasellos();
      if (ultimo[0])
        tiempoconexion(ll.conexion, conectado, ultimo);
      else
        copiatexto(ll.conexion, " 0:01");
      ll.largoconexion = static_cast<uint8_t>(std::strlen(ll.conexion));
      entregallamada(ll);
      return true;
    } else if (esconexion(p)) {  // a second connect: the call is dropped
      pausa();
      return false;
    } else if (c == '*' && (hay(p.linea, p.largo, 12, "S") || hay(p.linea, p.largo, 12, "R"))) {
      tomabytes(p, ll);
    } else if (c == '%' && hay(p.linea, p.largo, 12, "E")) {
      const char* q = busca(p.linea, p.largo, 22, '(');
      if (q && p.direccion == 2)
        ll.recibidos = numero(q + 1);
      else if (q)
        ll.enviados = numero(q + 1);  // sent also when no transfer line came before
    } else if (esfecha(p.linea)) {
      tomafecha(p);
    } else if (c == '$') {
      leefinal(p.linea, p.largo, ll);
      entregallamada(ll);
      pausa();
      pausa();
      return false;
    }
  }
}

resumenlog procesalog() {
  if (LOG[0] == '\0') {
    muestraerror("ERROR: NIVARO.CFG no dice que log leer (LOG).\r\n");
    sistema->termina(CODIGOERROR);
  }
  pasadarec p{ficherolog = abrelineas(LOG)};
  if (!p.f) {
    muestraerror("ERROR: %s no encontrado.\n", LOG);
    sistema->termina(CODIGOERROR);
  }
  llamadarec ll{};
  bool enmano = fechaini[0] != '\0';  // the line in hand is handled again from the top
  if (!enmano || buscainicio(p))
    while (enmano || lee(p)) {
      enmano = false;
      bool delinea = esfecha(p.linea);
      if (delinea) tomafecha(p);
      if (p.pasada) break;
      if (delinea || !esllamada(p)) continue;
      p.delmailer = true;
      if (!p.hayfecha) {  // counted when it connected; its next line is handled again from the top
        if (!lee(p)) break;
        if (esconexion(p) && p.resumen.sinfecha < INT32_MAX) ++p.resumen.sinfecha;
        enmano = true;
        continue;
      }
      if (!empiezallamada(p, ll)) continue;
      if (!lee(p)) break;
      if (!esconexion(p)) {  // the call never connected
        enmano = esllamada(p) || esfecha(p.linea);  // a new call or a new date
        continue;
      }
      enmano = siguellamada(p, ll);
      if (!p.linea) break;
    }
  // A log that could not be read to its end is no complete run: its report would leave calls out.
  if (errorlineas(p.f)) {
    muestraerror("ERROR: Imposible leer fichero %s\r\n", LOG);
    sistema->termina(CODIGOERROR);
  }
  p.resumen.nomailer = !p.delmailer && !p.hayfecha && p.f->texto > 0;
  p.resumen.ninguna = (filtrobbs[0] || filtrogrupo) && !p.filtrada;
  cierralineas(p.f);
  ficherolog = nullptr;
  if (fdatos) {
    cierrainforme(fdatos, "NIVARO.DAT");
    fdatos = nullptr;
  }
  return p.resumen;
}
