// generalog: writes a mailer log of a requested size and, on request, the NIVARO.CFG that prices it.
// The same seed gives the same bytes, so a benchmark can be repeated on the same input.
//
//   generalog [-s semilla] [-c NIVARO.CFG] tamano FICHERO.LOG
//
// tamano is a byte count with an optional K, M or G (powers of 1024). The log comes as close to it as
// whole events allow without passing it. The configuration is the hard case for the identification:
// close to 500 directory entries, address patterns that take hundreds of node addresses, several
// hundred distinct addresses in the log, a few BBS missing from the directory, all three reports and
// stored messages on, and bands that cover every minute of every weekday and of the holidays.
//
// Both files are written as DOS text (CR LF) in code page 437, like the mailer's own.
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// splitmix64: small, fast and the same on every machine, unlike the distributions of <random>.
static uint64_t estado = 1;

static uint64_t azar() {
  uint64_t z = (estado += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

static int entre(int menor, int mayor) {  // both ends included
  return menor + static_cast<int>(azar() % static_cast<uint64_t>(mayor - menor + 1));
}

static bool cada(int porcien) { return entre(0, 99) < porcien; }

template <typename T>
static const T& unode(const std::vector<T>& v) {
  return v[azar() % v.size()];
}

// ---- The world the node calls ----------------------------------------------------------------------

enum clasedestino { pornombre, porpatron, nolistado };

struct destino {
  std::string nombre;     // as the mailer writes it on the call line
  std::string direccion;  // zone:net/node[.point]
  std::string telefono;   // empty for most: the call line then ends at the address
  clasedestino clase;
  int velocidad;          // bits per second of its modem
};

struct entrada {  // one BBS line of the configuration
  std::string nombre;
  int tipo;       // 0 Local, 1 Provincial, 2 Nacional
  char grupo;     // 0 when the line has none
  bool tabulador; // a tab before the comma, as hand-edited files have
};

static std::vector<destino> destinos;   // every address of the log
static std::vector<int> frecuentes;     // the hubs, called far more often than the rest
static std::vector<int> ausentes;       // the unlisted ones
static std::vector<int> listados;       // by name or through a pattern
static std::vector<entrada> entradas;   // the directory, in file order
static std::vector<std::string> patrones;
static std::set<std::string> usados;    // names taken, upper-cased

static const char* const tipos[] = {"Local", "Provincial", "Nacional"};

// The address matches the pattern as the identification of the program decides it: a pattern
// without zone skips the zone of the address, '?' is one character of it, '*' anything after it,
// and where the pattern ends the address must end too or go on with its point.
static bool casa(const std::string& direccion, const std::string& patron) {
  const char* d = direccion.c_str();
  const char* p = patron.c_str();
  if (std::strchr(p, ':') == nullptr) {
    const char* z = std::strchr(d, ':');
    if (z) d = z + 1;
  }
  for (; *p; ++d, ++p) {
    if (*p == '*') return true;
    if (*p == '?' ? *d == '\0' : *d != *p) return false;
  }
  return *d == '\0' || *d == '.';
}

static bool casaalgunpatron(const std::string& direccion) {
  for (const auto& p : patrones)
    if (casa(direccion, p)) return true;
  return false;
}

// Each address of the world belongs to one BBS; addresses that begin with another's, as 2:341/1
// and 2:341/12, are welcome: the program must keep them apart.
static bool chocaconotra(const std::string& direccion) {
  for (const auto& d : destinos)
    if (d.direccion == direccion) return true;
  return false;
}

static std::string mayusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

static const char* const prefijos[] = {
    "Club", "El Rincon de", "La Cueva de", "Sistema", "Punto", "Centro", "Foro", "Red", "Taller",
    "Biblioteca", "Casa", "Estacion", "Puerto", "Refugio", "Torre", "Castillo", "Nodo", "Archivo",
    "Mesa", "Ateneo"};
static const char* const nucleos[] = {
    "Norte", "Sur", "Levante", "Poniente", "Atlantico", "Mediterraneo", "Castilla", "Galicia",
    "Asturias", "Navarra", "Aragon", "Cantabria", "Rioja", "Murcia", "Valencia", "Sevilla", "Granada",
    "Cordoba", "Malaga", "Cadiz", "Huelva", "Toledo", "Cuenca", "Soria", "Leon", "Burgos", "Zamora",
    "Lugo", "Vigo", "Bilbao", "Tarragona", "Lerida", "Gerona", "Ibiza", "Menorca", "Tenerife",
    "Lanzarote", "Duero", "Tajo", "Ebro", "Guadiana", "Sierra", "Meseta", "Espa\xA4" "a",
    "Coru\xA4" "a", "Logro\xA4" "o", "Monta\xA4" "a", "Alcarria", "Pirineo", "Moncayo"};
static const char* const sufijos[] = {"", "", " BBS", " BBS", " II", " Online", " Net", " 2400",
                                      " HST", " Sistema"};

static std::string nombrenuevo() {  // distinct from every name given so far, whatever its case
  for (;;) {
    std::string n = prefijos[azar() % std::size(prefijos)];
    n += ' ';
    n += nucleos[azar() % std::size(nucleos)];
    n += sufijos[azar() % std::size(sufijos)];
    if (n.size() > 35) continue;
    if (usados.insert(mayusculas(n)).second) return n;
  }
}

static std::string telefono() {
  char t[24];
  std::snprintf(t, sizeof t, "%d-%d-%06d", entre(0, 1) ? 34 : 1, entre(2, 98), entre(0, 999999));
  return t;
}

static int velocidad() {
  static const int velocidades[] = {1200, 2400, 2400, 2400, 9600, 9600, 14400, 14400, 16800};
  return velocidades[azar() % std::size(velocidades)];
}

static std::string conpunto(std::string direccion) {
  if (cada(8)) {
    direccion += '.';
    direccion += std::to_string(entre(1, 20));
  }
  return direccion;
}

// An address that the pattern takes: '?' and '*' filled with digits, a zone put in front of a
// pattern that has none.
static std::string direccionde(const std::string& patron) {
  std::string d;
  if (patron.find(':') == std::string::npos) {
    d = std::to_string(entre(1, 4));
    d += ':';
  }
  for (char c : patron) {
    if (c == '?') {
      d += static_cast<char>('0' + entre(0, 9));
    } else if (c == '*') {
      if (d.find('/') == std::string::npos) {
        d += std::to_string(entre(0, 9));
        d += '/';
        d += std::to_string(entre(1, 999));
      } else if (d.back() == '/') {
        d += std::to_string(entre(1, 999));
      } else {
        for (int cifras = entre(0, 2); cifras > 0; --cifras) d += static_cast<char>('0' + entre(0, 9));
      }
      return conpunto(d);
    } else {
      d += c;
    }
  }
  return conpunto(d);
}

static void nuevodestino(std::string nombre, std::string direccion, clasedestino clase) {
  destino d;
  d.nombre = std::move(nombre);
  d.direccion = std::move(direccion);
  d.clase = clase;
  d.velocidad = velocidad();
  if (cada(30)) d.telefono = telefono();
  destinos.push_back(std::move(d));
}

static void creamundo() {
  // Broad patterns take whole nets or ranges of nets; the narrow ones a few nodes of a net.
  const char* const anchos[] = {"2:34?/*", "1:10?/*", "100/*", "2:2?/*", "3:6?\?/*", "4:8?\?/1*"};
  for (const char* p : anchos) patrones.emplace_back(p);
  while (patrones.size() < 36) {
    char p[24];
    int red = entre(300, 399), nodo = entre(1, 99);
    switch (entre(0, 3)) {
      case 0: std::snprintf(p, sizeof p, "2:%d/%d*", red, nodo); break;
      case 1: std::snprintf(p, sizeof p, "2:%d/%d?", red, nodo); break;
      case 2: std::snprintf(p, sizeof p, "2:%d/%d", red, nodo); break;
      default: std::snprintf(p, sizeof p, "%d/%d*", red, nodo); break;
    }
    bool repetido = false;
    for (const auto& q : patrones) repetido = repetido || q == p;
    if (!repetido) patrones.emplace_back(p);
  }

  // 260 addresses reached through the patterns, each with a name of its own in the log.
  while (destinos.size() < 260) {
    std::string d = direccionde(unode(patrones));
    if (d.size() > 19 || chocaconotra(d)) continue;
    nuevodestino(nombrenuevo(), d, porpatron);
  }
  // 160 BBS called by name: their addresses must escape every pattern, or the pattern would win.
  while (destinos.size() < 420) {
    char d[24];
    switch (entre(0, 2)) {
      case 0: std::snprintf(d, sizeof d, "2:%d/%d", entre(300, 399), entre(1, 999)); break;
      case 1: std::snprintf(d, sizeof d, "1:%d/%d", entre(200, 299), entre(1, 999)); break;
      default: std::snprintf(d, sizeof d, "4:%d/%d", entre(900, 920), entre(1, 99)); break;
    }
    std::string s = conpunto(d);
    if (casaalgunpatron(s) || chocaconotra(s)) continue;
    nuevodestino(nombrenuevo(), s, pornombre);
  }
  // Five BBS the configuration does not know, each in a net of its own.
  for (int red = 770; destinos.size() < 425; ++red) {
    std::string s = "3:" + std::to_string(red) + "/" + std::to_string(entre(1, 99));
    if (casaalgunpatron(s) || chocaconotra(s)) continue;
    nuevodestino(nombrenuevo(), s, nolistado);
  }

  for (std::size_t i = 0; i < destinos.size(); ++i) {
    if (destinos[i].clase == nolistado)
      ausentes.push_back(static_cast<int>(i));
    else
      listados.push_back(static_cast<int>(i));
  }
  while (frecuentes.size() < 12) frecuentes.push_back(unode(listados));

  // The directory: the patterns, the BBS called by name, and enough never-called BBS to reach 480
  // lines, so that the entries created from patterns fill it to its 500 during the log pass.
  for (const auto& p : patrones) entradas.push_back({p, entre(0, 2), 0, false});
  for (const auto& d : destinos)
    if (d.clase == pornombre) entradas.push_back({d.nombre, entre(0, 2), 0, false});
  while (entradas.size() < 480) entradas.push_back({nombrenuevo(), entre(0, 2), 0, false});
  for (auto& e : entradas)
    if (!std::isdigit(static_cast<unsigned char>(e.nombre[0])) && cada(30)) {
      e.grupo = static_cast<char>('A' + entre(0, 3) + (cada(20) ? 32 : 0));
      e.tabulador = cada(10);
    }
  for (std::size_t i = entradas.size() - 1; i > 0; --i) std::swap(entradas[i], entradas[azar() % (i + 1)]);
}

// ---- The configuration ----------------------------------------------------------------------------

static std::string texto;  // what goes to the file, as DOS text

static void vacia() { texto += "\r\n"; }

static void linea(const char* formato, ...) __attribute__((format(printf, 1, 2)));
static void linea(const char* formato, ...) {
  char b[256];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(b, sizeof b, formato, args);
  va_end(args);
  texto += b;
  texto += "\r\n";
}

// Holidays of the first years of the log: the nine-holiday Spanish calendar plus San Jose and
// Santiago. The table of the program holds 100; these are 91.
static const int festivosfijos[][2] = {{1, 1},  {6, 1},  {19, 3}, {1, 5},  {25, 7}, {15, 8},
                                       {12, 10}, {1, 11}, {6, 12}, {8, 12}, {25, 12}};

static bool escribeconfig(const char* ruta, const std::string& log, uint64_t semilla) {
  texto.clear();
  linea("# NIVARO.CFG del banco de pruebas, semilla %llu", static_cast<unsigned long long>(semilla));
  linea("# Nodo de mucho trafico: casi 500 BBS, patrones de direcciones y todos los informes.");
  vacia();
  linea("DIRECCION     2:341/1");
  linea("SYSOP         Juan Perez");
  linea("SISTEMA       Punto de Pruebas");
  linea("TEXTO         14");
  linea("FONDO         1");
  linea("REALZADO      15");
  linea("BORDE         11");
  linea("LOG           %s", log.c_str());
  linea("COSTES        COSTES.TXT");
  linea("COSTE_BBS     COSTEBBS.TXT");
  linea("COSTE_MES     COSTEMES.TXT");
  linea("NETMAIL       MAIL\\");
  linea("PRECIOPASO    5.64");
  linea("IMPUESTO      12     # IVA");
  vacia();
  linea("# Punta, normal y reducida; cada minuto de cada dia en una banda.");
  linea("+TARIFAS");
  linea("P   LU-VI   08:00  13:59");
  linea("N   LU-VI   14:00  21:59");
  linea("R   LU-VI   00:00  07:59");
  linea("R   LU-VI   22:00  23:59");
  linea("N   SA      08:00  13:59");
  linea("R   SA      00:00  07:59");
  linea("R   SA      14:00  23:59");
  linea("R   DO      00:00  23:59");
  linea("R   FE      00:00  23:59");
  linea("+FINTARIFAS");
  vacia();
  linea("# Tipo        Fijo   P     N     R");
  linea("+TIPOS");
  linea("Local         0      180   240   480");
  linea("Provincial    5.64   36    48    96");
  linea("Nacional      11.28  20    24    48");
  linea("+FINTIPOS");
  vacia();
  linea("+FESTIVOS");
  for (int anio = 1991; anio <= 1999; ++anio) {
    for (int mes = anio == 1991 ? 12 : 1; mes <= 12; ++mes) {
      std::string dias;
      for (const auto& f : festivosfijos)
        if (f[1] == mes) {
          dias += ' ';
          dias += std::to_string(f[0]);
        }
      if (!dias.empty()) linea("%02d/%02d%s", mes, anio % 100, dias.c_str());
    }
  }
  linea("+FINFESTIVOS");
  for (int tipo = 0; tipo < 3; ++tipo) {
    vacia();
    linea("-%s", tipos[tipo]);
    for (const auto& e : entradas) {
      if (e.tipo != tipo) continue;
      if (e.grupo)
        linea("%s%s, %c", e.nombre.c_str(), e.tabulador ? "\t" : "", e.grupo);
      else
        linea("%s", e.nombre.c_str());
    }
  }
  std::FILE* f = std::fopen(ruta, "wb");
  if (!f) return false;
  bool bien = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
  return std::fclose(f) == 0 && bien;
}

// ---- The log --------------------------------------------------------------------------------------

static std::FILE* salida;
static uint64_t objetivo, escritos, nlineas, nllamadas, ndias;
static std::string evento;      // the lines of one event, written whole or not at all
static std::set<int> llamados;  // the destinations that appear in the log

static void pon(char marca, int segundo, const char* formato, ...) __attribute__((format(printf, 3, 4)));
static void pon(char marca, int segundo, const char* formato, ...) {
  char b[160];
  int n = std::snprintf(b, sizeof b, "%c %02d:%02d:%02d  ", marca, segundo / 3600, segundo / 60 % 60, segundo % 60);
  va_list args;
  va_start(args, formato);
  std::vsnprintf(b + n, sizeof b - static_cast<std::size_t>(n), formato, args);
  va_end(args);
  evento += b;
  evento += "\r\n";
  ++nlineas;
}

// The event goes out when it fits the requested size; false once the log is full.
static bool emite() {
  if (escritos + evento.size() > objetivo) return false;
  std::fwrite(evento.data(), 1, evento.size(), salida);
  escritos += evento.size();
  evento.clear();
  return true;
}

static const char* const diasingles[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
static const char* const mesesingles[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static int diasdelmes(int mes, int anio) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
  return dias[mes - 1] + (mes == 2 && bisiesto ? 1 : 0);
}

struct fecha {
  int dia, mes, anio, semana;  // semana 0 Monday
};

static void lineafecha(const fecha& f, const char* motivo) {
  char b[96];
  std::snprintf(b, sizeof b, "----------  %s %02d %s %02d, NVM 2.10; %s\r\n", diasingles[f.semana], f.dia,
                mesesingles[f.mes - 1], f.anio % 100, motivo);
  evento += b;
  ++nlineas;
}

static int cps(int bps) { return bps / 10 * entre(82, 97) / 100; }

static std::string nombrefichero(bool enviado) {
  char b[16];
  unsigned n = static_cast<unsigned>(azar());
  switch (entre(0, 4)) {
    case 0: std::snprintf(b, sizeof b, "%08X.PKT", n); break;
    case 1: std::snprintf(b, sizeof b, "%08X.%s%d", n, enviado ? "MO" : "TU", entre(0, 9)); break;
    case 2: std::snprintf(b, sizeof b, "NODEDIFF.A%02d", entre(1, 52)); break;
    case 3: std::snprintf(b, sizeof b, "%08X.%s%d", n, enviado ? "WE" : "FR", entre(0, 9)); break;
    default: std::snprintf(b, sizeof b, "FILES%03d.ZIP", entre(0, 999)); break;
  }
  return b;
}

static int tamanofichero() {  // from a few hundred bytes to a few hundred kilobytes
  return (300 << entre(0, 10)) + entre(0, 4095);
}

// One batch of files in one direction: its transfer lines and its total line. Returns the bytes.
static int lote(int& t, bool enviado, int bps, int limite) {
  int total = 0, ficheros = 0, segundos = 0;
  int n = entre(1, enviado ? 3 : 5);
  for (int i = 0; i < n; ++i) {
    int bytes = tamanofichero(), v = cps(bps), s = bytes / v + 1;
    if (t + s > limite) break;  // the mailer would have left it for the next session
    t += s;
    segundos += s;
    if (enviado && cada(4)) {
      pon('*', t, "Skipped %s, remote has it", nombrefichero(true).c_str());
      continue;
    }
    pon('*', t, "%s %s; %db, %ds, %d cps", enviado ? "Sent" : "Rcvd", nombrefichero(enviado).c_str(), bytes, s, v);
    total += bytes;
    ++ficheros;
  }
  if (ficheros > 0)
    pon('%', t, "End of %s (%d bytes, %d files, %d cps)", enviado ? "send" : "receive", total, ficheros,
        total / (segundos > 0 ? segundos : 1));
  return total;
}

// The connection after the CONNECT line: handshake, stamps, the batches. Ends at second t.
static void sesion(int& t, const destino& d, int limite) {
  t += entre(1, 4);
  pon('?', t, "EMSI session with %s", d.direccion.c_str());
  if (cada(60)) pon('~', t, "Remote uses NVM %d.%02d", entre(1, 2), entre(0, 99));
  if (cada(40)) pon(':', t, "Sysop: %s", cada(50) ? "Ana Garcia" : "Pedro Lopez");
  t += entre(1, 3);
  if (cada(70)) pon('?', t, "Mail for %s: %d packets", d.direccion.c_str(), entre(0, 4));
  if (cada(60)) lote(t, true, d.velocidad, limite);
  if (cada(5)) pon('*', t, "Zmodem restart at block %d", entre(1, 400));
  if (cada(80)) lote(t, false, d.velocidad, limite);
  if (cada(10)) pon('+', t, "Mail from %s unpacked", d.direccion.c_str());
  t += entre(1, 5);
  pon('?', t, "Session with %s complete", d.direccion.c_str());
}

static void lineallamada(int t, const destino& d, bool mayus) {
  std::string nombre = mayus ? mayusculas(d.nombre) : d.nombre;
  if (d.telefono.empty())
    pon('+', t, "Calling %s, %s", nombre.c_str(), d.direccion.c_str());
  else
    pon('+', t, "Calling %s, %s, %s", nombre.c_str(), d.direccion.c_str(), d.telefono.c_str());
  ++nllamadas;
}

static int eligedestino() {
  int r = entre(0, 99);
  if (r < 3) return unode(ausentes);
  if (r < 43) return unode(frecuentes);
  return unode(listados);
}

enum clasellamada { normal, ocupada, repetida, cortada, doble };

// One outgoing call from second t; returns what the next event must be: forced when the call was
// left for the next call line to close.
static bool llamada(int& t, bool forzada) {
  int i = eligedestino();
  const destino& d = destinos[static_cast<std::size_t>(i)];
  llamados.insert(i);
  clasellamada clase = normal;
  int r = entre(0, 99);
  if (r < 15)
    clase = ocupada;
  else if (!forzada && r < 18)
    clase = repetida;
  else if (!forzada && r < 23)
    clase = cortada;
  else if (r < 25)
    clase = doble;
  lineallamada(t, d, cada(10));
  switch (clase) {
    case ocupada: {
      static const char* const respuestas[] = {"BUSY", "BUSY", "NO CARRIER", "NO ANSWER", "NO DIAL TONE"};
      t += entre(2, 45);
      pon('=', t, "%s", respuestas[azar() % std::size(respuestas)]);
      return false;
    }
    case repetida:  // the mailer gave up at once and dialled the next one
      t += entre(1, 3);
      return true;
    case cortada: {
      t += entre(15, 40);
      pon('=', t, "CONNECT %d/ARQ", d.velocidad);
      if (cada(80)) {
        t += entre(1, 4);
        pon('?', t, "EMSI session with %s", d.direccion.c_str());
      }
      if (cada(60)) lote(t, false, d.velocidad, t + 600);
      t += entre(1, 20);
      pon('=', t, "NO CARRIER");
      pon(':', t, "Carrier lost, session aborted");
      t += entre(5, 30);
      return true;
    }
    case doble:
      t += entre(15, 40);
      pon('=', t, "CONNECT %d", d.velocidad);
      t += entre(1, 5);
      pon('?', t, "Handshake with %s", d.direccion.c_str());
      t += entre(1, 5);
      pon('=', t, "CONNECT %d/REL", d.velocidad / 2);
      pon(':', t, "Handshake failed, hanging up");
      return false;
    case normal:
      break;
  }
  t += entre(15, 40);
  int conexion = t;
  pon('=', t, "CONNECT %d%s", d.velocidad, d.velocidad >= 9600 ? "/ARQ/V42BIS" : "");
  sesion(t, d, conexion + 600);
  t += entre(1, 4);
  int segundos = t - conexion;
  pon('$', t, "Session ended, %d:%02d connect, %d bytes overhead", segundos / 60, segundos % 60,
      cada(30) ? 0 : entre(100, 4000));
  return false;
}

static void entrante(int& t) {  // a session the node answers: nothing in it is a call of the node
  const destino& d = unode(destinos);
  pon('=', t, "RING");
  t += entre(3, 9);
  int conexion = t;
  pon('=', t, "CONNECT %d%s", d.velocidad, d.velocidad >= 9600 ? "/ARQ" : "");
  t += entre(1, 4);
  pon('?', t, "Incoming EMSI session from %s", d.direccion.c_str());
  if (cada(70)) lote(t, false, d.velocidad, conexion + 900);
  if (cada(40)) lote(t, true, d.velocidad, conexion + 900);
  t += entre(1, 4);
  int segundos = t - conexion;
  pon('$', t, "Session ended, %d:%02d connect, 0 bytes overhead", segundos / 60, segundos % 60);
}

static void escribelog() {
  fecha f{5, 12, 1991, 3};  // Thursday 5 December 1991, the eve of a holiday
  for (;;) {
    ++ndias;
    lineafecha(f, "daily log");
    if (!emite()) return;
    // Calls start until 23:10; a call lasts at most 20 minutes, and the call that closes a cut
    // connection follows it, so no connection runs past midnight.
    int t = entre(5, 300);
    bool forzada = false;
    while (forzada || t < 83400) {
      if (forzada || cada(75)) {
        forzada = llamada(t, forzada);
      } else if (cada(85)) {
        entrante(t);
      } else if (cada(90)) {
        static const char* const eventos[] = {"Event POLL started", "Event MAIL ended", "Nodelist compiled",
                                              "Outbound scanned, 12 nodes"};
        pon(':', t, "%s", eventos[azar() % std::size(eventos)]);
      } else {
        lineafecha(f, "mailer restarted");
      }
      if (!emite()) return;
      if (!forzada) t += entre(2, 150);
    }
    f.semana = (f.semana + 1) % 7;
    if (++f.dia > diasdelmes(f.mes, f.anio)) {
      f.dia = 1;
      if (++f.mes > 12) {
        f.mes = 1;
        ++f.anio;
      }
    }
  }
}

static bool leetamano(const char* s, uint64_t* tamano) {
  char* fin;
  unsigned long long n = std::strtoull(s, &fin, 10);
  uint64_t por = 1;
  if (*fin == 'K' || *fin == 'k') por = 1024, ++fin;
  else if (*fin == 'M' || *fin == 'm') por = 1024 * 1024, ++fin;
  else if (*fin == 'G' || *fin == 'g') por = 1024 * 1024 * 1024, ++fin;
  if (fin == s || *fin != '\0' || n == 0) return false;
  *tamano = n * por;
  return *tamano >= 16 * 1024 && *tamano <= 8ULL * 1024 * 1024 * 1024;
}

static int uso() {
  std::fputs("uso: generalog [-s semilla] [-c NIVARO.CFG] tamano FICHERO.LOG\n"
             "  tamano: bytes, o con K, M o G (16K a 8G)\n"
             "  -c: escribe tambien la configuracion que lo valora (y la carpeta MAIL a su lado)\n",
             stderr);
  return 2;
}

int main(int argc, char** argv) {
  uint64_t semilla = 1;
  const char* config = nullptr;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i += 2) {
    if (i + 1 >= argc) return uso();
    if (std::strcmp(argv[i], "-s") == 0)
      semilla = std::strtoull(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "-c") == 0)
      config = argv[i + 1];
    else
      return uso();
  }
  if (argc - i != 2 || !leetamano(argv[i], &objetivo)) return uso();
  const char* ruta = argv[i + 1];
  estado = semilla;
  creamundo();

  if (config) {
    std::string log = std::filesystem::path(ruta).filename().string();
    if (!escribeconfig(config, log, semilla)) {
      std::fprintf(stderr, "generalog: no se puede escribir %s\n", config);
      return 1;
    }
    std::error_code e;
    std::filesystem::create_directories(std::filesystem::path(config).parent_path() / "MAIL", e);
  }

  salida = std::fopen(ruta, "wb");
  if (!salida) {
    std::fprintf(stderr, "generalog: no se puede escribir %s\n", ruta);
    return 1;
  }
  static char bufer[1 << 20];
  std::setvbuf(salida, bufer, _IOFBF, sizeof bufer);
  escribelog();
  if (std::fclose(salida) != 0) {
    std::fprintf(stderr, "generalog: error al escribir %s\n", ruta);
    return 1;
  }
  std::printf("%s: %llu bytes, %llu lineas, %llu dias, %llu llamadas a %zu direcciones; %zu BBS en la configuracion\n",
              ruta, static_cast<unsigned long long>(escritos), static_cast<unsigned long long>(nlineas),
              static_cast<unsigned long long>(ndias), static_cast<unsigned long long>(nllamadas), llamados.size(),
              entradas.size());
  return 0;
}
