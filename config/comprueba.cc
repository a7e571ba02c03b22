#include "config/comprueba.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "log/lineas.h"
#include "platform/platform.h"
#include "report/formato.h"

// Every line of the check fits an 80-column terminal with a column to spare.
constexpr std::size_t ANCHO = 79;

static void escribelinea(const std::string& texto) { pantalla->escribe((texto + "\r\n").c_str()); }

// The text in lines of at most ANCHO columns, broken at blanks; the lines after the first begin with
// `sangria` blanks. A word longer than a line is cut where the line ends.
static void escribeajustado(std::string texto, std::size_t sangria) {
  while (texto.size() > ANCHO) {
    std::size_t corte = texto.rfind(' ', ANCHO);
    if (corte == std::string::npos || corte <= sangria) corte = ANCHO;
    std::string linea = texto.substr(0, corte);
    while (!linea.empty() && linea.back() == ' ') linea.pop_back();
    escribelinea(linea);
    std::size_t resto = corte;
    while (resto < texto.size() && texto[resto] == ' ') ++resto;
    texto = std::string(sangria, ' ') + texto.substr(resto);
  }
  escribelinea(texto);
}

static std::string formato(const char* f, ...) __attribute__((format(printf, 1, 2)));
static std::string formato(const char* f, ...) {
  char corto[256];
  va_list args;
  va_start(args, f);
  int n = std::vsnprintf(corto, sizeof corto, f, args);
  va_end(args);
  if (n < 0) return "";
  if (static_cast<std::size_t>(n) < sizeof corto) return corto;
  std::string largo(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, f);
  std::vsnprintf(largo.data(), largo.size(), f, args);
  va_end(args);
  largo.pop_back();
  return largo;
}

// ---- The rate sheet ----

static const char* const nombresdia[DIAFESTIVO + 1] = {"LU", "MA", "MI", "JU", "VI", "SA", "DO", "FE"};
constexpr int MINUTOSDIA = 24 * 60;
constexpr int MINUTOSPRUEBA[] = {1, 3, 5, 10};  // the example calls of the rate sheet

// What a call of the type (nullptr: an unlisted BBS) gets at that minute of the day, as the run
// chooses: the digit of its tariff's position, '.' where no band fits and '!' at a band whose tariff
// is left out of the list; both of the last stop a run.
static char casilla(int dia, int minuto, const tiporec* tipo) {
  int t = -1;
  int b = bandallamada(static_cast<int16_t>(dia), static_cast<int16_t>(minuto / 60), static_cast<int16_t>(minuto % 60),
                       tipo, &t);
  if (b < 0) return '.';
  if (t < 0) return '!';
  return static_cast<char>('0' + t);
}

static std::string nombretarifa(int p) { return listatarifas[p][0] ? listatarifas[p] : "(sin nombre)"; }

static bool hayocultas() {
  for (int i = 0; i < nbandas; ++i)
    if (indicetarifa(bandas[static_cast<std::size_t>(i)].tarifa) < 0) return true;
  return false;
}

static std::string hora(int minuto) { return formato("%02d:%02d", minuto / 60, minuto % 60); }

// The strips of one call type: a row per day type, a cell per half hour, and the minutes inside a half
// hour where the tariff changes.
static void franjastipo(const tiporec& tipo) {
  std::string regla = "      ";
  for (int h = 0; h < 24; h += 3) regla += formato("%02d    ", h);
  while (regla.back() == ' ') regla.pop_back();
  escribelinea(regla);
  std::string cambios[DIAFESTIVO + 1];
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    std::string fila = formato("  %s  ", nombresdia[dia]);
    char antes = 0;
    for (int m = 0; m < MINUTOSDIA; ++m) {
      char c = casilla(dia, m, &tipo);
      if (m % 30 == 0) fila += c;
      else if (c != antes) cambios[dia] += formato("%s%s a %c", cambios[dia].empty() ? "" : ", ", hora(m).c_str(), c);
      antes = c;
    }
    escribelinea(fila);
  }
  // Weekdays in a row that change alike are told once, LU-VI.
  bool alguno = false;
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    if (cambios[dia].empty()) continue;
    int hasta = dia;
    while (hasta + 1 < DIAFESTIVO && cambios[hasta + 1] == cambios[dia]) ++hasta;
    if (!alguno) escribelinea("  Cambios dentro de la media hora:");
    alguno = true;
    std::string dias = nombresdia[dia];
    if (hasta > dia) dias += std::string("-") + nombresdia[hasta];
    escribeajustado(formato("    %-5s  %s", dias.c_str(), cambios[dia].c_str()), 11);
    dia = hasta;
  }
}

// The step length of each tariff for the call type and the cost of the example calls, priced by the
// code that prices the calls of a run, INITCONEXION included.
static void costestipo(const tiporec& tipo) {
  std::string cabecera = formato("  %-14s%8s", "Tarifa", "Paso");
  for (int minutos : MINUTOSPRUEBA) cabecera += formato("  %2d min", minutos);
  escribelinea(cabecera);
  for (int p = 0; p < ntar; ++p) {
    float paso = tipo.pasos[p];
    std::string fila = formato("  %d %-12s", p, nombretarifa(p).c_str());
    if (paso == 0.0f) {
      escribelinea(fila + "no se cobra: vale la franja siguiente");
      continue;
    }
    fila += formato("%6g s", static_cast<double>(paso));
    for (int minutos : MINUTOSPRUEBA) {
      char conexion[16];
      std::snprintf(conexion, sizeof conexion, "%d:00", minutos);
      float coste = costellamada(pasosllamada(segundosconexion(conexion), paso), tipo);
      fila += importecentimos(centimosimpresos(coste), 8).texto;
    }
    escribelinea(fila);
  }
}

static void hojatarifas() {
  escribelinea("Tarifas de NIVARO.CFG");
  escribelinea("=====================");
  if (ntipos == 0) {
    escribelinea("No hay tipos de llamada: ninguna llamada se cobra.");
    return;
  }
  escribelinea("Una casilla por media hora: la tarifa de una llamada que empieza al principio");
  escribelinea("de esa media hora (LU a DO y FE, los festivos).");
  std::string leyenda = "Tarifas:";
  for (int p = 0; p < ntar; ++p) leyenda += formato(" %d %s,", p, nombretarifa(p).c_str());
  leyenda += " . ninguna (la llamada detiene el programa)";
  if (hayocultas()) leyenda += ", ! tarifa fuera de NTAR (la llamada detiene el programa)";
  escribeajustado(leyenda, 2);
  escribelinea(formato("Importes sin IVA; precio del paso %g, INITCONEXION %d s.", static_cast<double>(PRECIOPASO),
                       INITCONEXION));
  for (int i = 0; i < ntipos; ++i) {
    const tiporec& tipo = tipos[static_cast<std::size_t>(i)];
    escribelinea("");
    escribelinea(formato("%s (cargo fijo %g)", tipo.nombre, static_cast<double>(tipo.fijo)));
    franjastipo(tipo);
    costestipo(tipo);
  }
}

// ---- What the reading notes ----

bool comprobando;

struct aviso {
  int linea;  // 0: of the whole file
  std::string texto;
};
static std::vector<aviso> avisos;
static std::vector<std::string> lineascfg;  // every line as written, the first at 0
static std::string claveactual;             // the keyword of the keyword line being read
static std::vector<int> lineasbanda;         // the line of each band
static std::map<const bbsrec*, int> lineasbbs;  // the line of each directory entry, which the sort moves
static bool sinsitio;                       // the holidays filled their table
static int lineamonocromo;                  // the first MONOCROMO line, 0 before it
static std::string logopcion;               // the -Log option, which wins over every LOG line

// Each line of a setting that took effect: its keyword as written and its value.
struct vez {
  int linea;
  std::string clave, valor;
};
static std::map<std::string, std::vector<vez>> veces;  // by the setting's name
struct ntarvez {
  int linea;
  std::string valor;
  bool antesdefranjas;  // no band was stored yet
};
static std::vector<ntarvez> ntares;
struct identificador {
  std::string escrito;  // the tariff identifier as written, upper-cased
  int linea;
};
static std::map<std::string, identificador> identificadores;  // by the four letters it is kept as
static std::vector<int> lineastipo;                            // the line of each call type

// The keywords of NIVARO.CFG. A setting is the value of its last line (LOG: of its first); a keyword
// of no setting (a flag, a section, NTAR, which counts where it stands) is never "given twice". CSV
// and HTML name the files of the calls for a spreadsheet and of the report with charts.
enum class gana { ultima, primera, ninguna };
static const struct {
  const char* clave;
  gana vale;
  const char* ajuste;  // the setting it shares with other keywords, or nullptr
} clavescfg[] = {
    {"SYSOP", gana::ultima, nullptr},       {"SISTEMA", gana::ultima, nullptr},
    {"MONOCROMO", gana::ninguna, nullptr},  {"FONDO", gana::ultima, nullptr},
    {"TEXTO", gana::ultima, nullptr},       {"REALZADO", gana::ultima, nullptr},
    {"REALZADOF", gana::ultima, nullptr},   {"BORDE", gana::ultima, nullptr},
    {"BORDEF", gana::ultima, nullptr},      {"AVISO", gana::ultima, nullptr},
    {"AVISOF", gana::ultima, nullptr},      {"BIOS", gana::ultima, "BIOS/DIRECTO"},
    {"DIRECTO", gana::ultima, "BIOS/DIRECTO"}, {"COSTES", gana::ultima, nullptr},
    {"FICHEROS", gana::ninguna, nullptr},   {"COSTE_BBS", gana::ultima, nullptr},
    {"COSTE_MES", gana::ultima, nullptr},   {"COSTE_GRP", gana::ultima, nullptr},
    {"LOG", gana::primera, nullptr},        {"PRECIOPASO", gana::ultima, nullptr},
    {"IMPUESTO", gana::ultima, nullptr},    {"INITCONEXION", gana::ultima, nullptr},
    {"NTAR", gana::ninguna, nullptr},       {"TARIFAS", gana::ninguna, nullptr},
    {"FINTARIFAS", gana::ninguna, nullptr}, {"TIPOS", gana::ninguna, nullptr},
    {"FINTIPOS", gana::ninguna, nullptr},   {"AREA", gana::ultima, nullptr},
    {"NETMAIL", gana::ultima, nullptr},     {"FESTIVOS", gana::ninguna, nullptr},
    {"FINFESTIVOS", gana::ninguna, nullptr},
    {"CSV", gana::ultima, nullptr},         {"HTML", gana::ultima, nullptr},
};
static const char* const colores[] = {"FONDO", "TEXTO", "REALZADO", "REALZADOF", "BORDE", "BORDEF", "AVISO", "AVISOF"};
static const char* const secciones[] = {"TARIFAS", "FINTARIFAS", "TIPOS", "FINTIPOS", "FESTIVOS", "FINFESTIVOS"};

static void avisa(std::string texto) { avisos.push_back({lineacfg, std::move(texto)}); }

// The n-th word of the line, whole.
static std::string palabraentera(const char* linea, int n) {
  char texto[TAMLINEAS + 1];
  palabra(linea, texto, TAMLINEAS, n);
  return texto;
}

void notalinea(const char* linea) {
  lineascfg.resize(static_cast<std::size_t>(lineacfg));
  lineascfg.back() = linea;
  claveactual.clear();
}

static bool esuna(const std::string& clave, const char* const (&lista)[6]) {
  for (const char* c : lista)
    if (clave == c) return true;
  return false;
}
static bool escolor(const std::string& clave) {
  for (const char* c : colores)
    if (clave == c) return true;
  return false;
}

// The entry of the keyword (every one that begins with DIRECCI is the node's address), or nullptr.
static const char* ajustede(const std::string& clave, gana* vale) {
  if (clave.compare(0, 7, "DIRECCI") == 0) {
    *vale = gana::ultima;
    return "DIRECCI";
  }
  for (const auto& c : clavescfg)
    if (clave == c.clave) {
      *vale = c.vale;
      return c.ajuste ? c.ajuste : c.clave;
    }
  return nullptr;
}

void notaclave(const char* clave, const char* valor) {
  claveactual = clave;
  gana vale;
  const char* ajuste = ajustede(claveactual, &vale);
  if (!ajuste) return;  // the reader refuses it next
  if (claveactual == "MONOCROMO" && lineamonocromo == 0) lineamonocromo = lineacfg;
  if (escolor(claveactual) && MONOCROMO) {
    avisa(formato("%s despues de MONOCROMO (linea %d): no tiene efecto", clave, lineamonocromo));
    return;
  }
  if (claveactual == "NTAR") ntares.push_back({lineacfg, valor, nbandas == 0});
  // A section opened under one that takes its lines first.
  const char* lector = nullptr;
  if (claveactual == "TIPOS" && entarifas) lector = "franjas";
  if (claveactual == "FESTIVOS") lector = entarifas ? "franjas" : entipos ? "tipos de llamada" : enbbs ? "BBS" : nullptr;
  if (lector) {
    const char* donde = entarifas ? "con TARIFAS abierta" : entipos ? "con TIPOS abierta" : "despues de la primera cabecera de tipo";
    avisa(formato("%s %s: sus lineas se leen como %s", clave, donde, lector));
  }
  if (vale != gana::ninguna) veces[ajuste].push_back({lineacfg, clave, valor});
}

void notacabecera() {
  if (entarifas || entipos)
    avisa(formato("cabecera de tipo con %s abierta: sus BBS se leen como %s", entarifas ? "TARIFAS" : "TIPOS",
                  entarifas ? "franjas" : "tipos de llamada"));
}

// A line that a section reader takes whose first word is a keyword: written without its '+', it is
// read as a line of the section. A section's own keywords count in any case; the others only as
// keywords are written, in upper case, since a BBS or a call type may well be named Sistema.
static bool avisasinmas(const char* linea, const char* seccion, const char* lee) {
  std::string escrita = palabraentera(linea, 1);
  std::string clave = escrita;
  for (char& c : clave) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  gana vale;
  if (!esuna(clave, secciones) && !(clave == escrita && ajustede(clave, &vale))) return false;
  bool cierra = (clave == "FINTARIFAS" && entarifas) || (clave == "FINTIPOS" && entipos && !entarifas) ||
                (clave == "FINFESTIVOS" && enfestivos && !entarifas && !entipos && !enbbs);
  avisa(formato("%s sin '+' %s: se lee como %s%s", escrita.c_str(), seccion, lee,
                cierra ? " y la seccion sigue abierta" : ""));
  return true;
}

void notasincp437() { avisa("caracter sin equivalente en CP437: se lee '?'"); }
void notaleidacp437() { avisa("leida como CP437 en un fichero UTF-8"); }

// A number whose reading took the first `leidos` characters of what was written: what it leaves, and
// for an integer what 16 bits make of it.
static void avisanumero(const char* escrito, std::size_t leidos, bool entero) {
  std::string texto = escrito;
  leidos = std::min(leidos, texto.size());
  std::string leido = texto.substr(0, leidos), resto = texto.substr(leidos);
  while (!leido.empty() && esblanco(leido.front())) leido.erase(0, 1);
  while (!resto.empty() && esblanco(resto.back())) resto.pop_back();
  if (entero && claveactual == "IMPUESTO" && resto == "%") resto.clear();  // 12% means 12
  if (leido.empty())
    avisa(formato("\"%s\" no es un numero: se lee 0", texto.c_str()));
  else if (!resto.empty())
    avisa(formato("\"%s\" se lee %s: se pierde \"%s\"", texto.c_str(), leido.c_str(), resto.c_str()));
  if (entero && !leido.empty() && leelargo(leido.c_str()) != leeentero(leido.c_str()))
    avisa(formato("%s no cabe en 16 bits: se lee %d", leido.c_str(), leeentero(leido.c_str())));
}

void notavalor(const char* valor, bool entero) {
  avisanumero(valor, static_cast<std::size_t>(finnumero(valor, entero) - valor), entero);
}

// A word that is not there reads as 0 too, and means it: a step column left out.
void notapalabra(const char* linea, int n, const char* leida, bool entero) {
  std::string escrita = palabraentera(linea, n);
  if (!escrita.empty()) avisanumero(escrita.c_str(), static_cast<std::size_t>(finnumero(leida, entero) - leida), entero);
}

// A day set as its members: LU-VI, SA,DO, FE; "ningun dia" for none.
static std::string textodias(uint8_t dias) {
  if (dias == 0) return "ningun dia";
  if (dias & 0x80) return "FE";
  std::string texto;
  for (int i = 0; i < 7; ++i) {
    if (!((dias >> i) & 1)) continue;
    int j = i;
    while (j + 1 < 7 && ((dias >> (j + 1)) & 1)) ++j;
    if (!texto.empty()) texto += ",";
    texto += nombresdia[i];
    if (j > i) texto += std::string(j == i + 1 ? "," : "-") + nombresdia[j];
    i = j;
  }
  return texto;
}

// The position of a day name written in full or by its two letters (upper case, as the reader sees
// it), or -1; 7 is FE.
static int nombredia(const std::string& nombre) {
  static const char* const largos[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO", "FESTIVO"};
  for (int i = 0; i <= DIAFESTIVO; ++i)
    if (nombre == nombresdia[i] || nombre == largos[i] || (i == DIAFESTIVO && nombre == "FESTIVOS")) return i;
  if (nombre == "MI\x82RCOLES" || nombre == "MI\x90RCOLES") return 2;  // with its accent, in code page 437
  if (nombre == "S\xA0" "BADO" || nombre == "S\xB5" "BADO") return 5;
  return -1;
}

// Identifiers kept by their first four letters: two that differ only after them are one tariff.
static void avisaidentificador(const char* linea) {
  std::string escrito = palabraentera(linea, 1);
  for (char& c : escrito) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  const char* guardado = bandas[static_cast<std::size_t>(nbandas - 1)].tarifa;
  auto [i, nuevo] = identificadores.try_emplace(guardado, identificador{escrito, lineacfg});
  if (!nuevo && i->second.escrito != escrito)
    avisa(formato("la tarifa %s se guarda como %s, igual que %s (linea %d): son la misma tarifa", escrito.c_str(),
                  guardado, i->second.escrito.c_str(), i->second.linea));
}

void notabanda(const char* dias, const char* linea) {
  lineasbanda.resize(static_cast<std::size_t>(nbandas));
  lineasbanda.back() = lineacfg;
  avisasinmas(linea, "dentro de TARIFAS", "franja");
  avisaidentificador(linea);
  uint8_t leidos = bandas[static_cast<std::size_t>(nbandas - 1)].dias;
  std::string palabra = dias;
  for (char& c : palabra) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
  std::size_t guion = palabra.find('-');
  std::string inicio = palabra.substr(0, guion);
  std::string motivo;
  int desde = nombredia(inicio);
  if (palabra.empty()) {
    avisa("franja sin dias: no vale ningun dia");
    return;
  }
  if (desde < 0)
    motivo = formato("\"%s\" no es un dia", inicio.c_str());
  else if (guion != std::string::npos) {
    std::string fin = palabra.substr(guion + 1);
    int hasta = -1;
    for (int i = 0; i < 7; ++i)
      if (fin == nombresdia[i]) hasta = i;
    if (desde == DIAFESTIVO)
      motivo = "FE no lleva intervalo";
    else if (hasta < 0)
      motivo = formato("\"%s\" no es un dia de dos letras", fin.c_str());
    else if (hasta < desde)
      motivo = "el intervalo no pasa del domingo";
  }
  if (!motivo.empty())
    avisa(formato("dias \"%s\": %s; se leen como %s", dias, motivo.c_str(), textodias(leidos).c_str()));
}

void notatipo(const char* linea) {
  lineastipo.push_back(lineacfg);
  avisasinmas(linea, "dentro de TIPOS", "tipo de llamada");
  const tiporec& t = tipos[static_cast<std::size_t>(ntipos - 1)];
  for (int i = 0; i + 1 < ntipos; ++i)
    if (std::strcmp(tipos[static_cast<std::size_t>(i)].nombre, t.nombre) == 0) {
      avisa(formato("el tipo %s ya esta en la linea %d: sus cabeceras eligen aquel", t.nombre,
                    lineastipo[static_cast<std::size_t>(i)]));
      break;
    }
  std::string sobra;
  for (int n = ntar + 3;; ++n) {
    std::string p = palabraentera(linea, n);
    if (p.empty()) break;
    sobra += (sobra.empty() ? "" : " ") + p;
  }
  if (!sobra.empty()) avisa(formato("mas pasos que tarifas (%d): se pierde \"%s\"", ntar, sobra.c_str()));
}

// A BBS line that looks like the month, year and days of a holiday line.
static bool parecefestivo(const char* linea) {
  auto cifras = [](const std::string& p, std::size_t desde, std::size_t hasta) {
    if (hasta <= desde) return false;
    for (std::size_t i = desde; i < hasta; ++i)
      if (p[i] < '0' || p[i] > '9') return false;
    return true;
  };
  std::string fecha = palabraentera(linea, 1);
  std::size_t barra = fecha.find_first_of("/-");
  if (barra == std::string::npos || !cifras(fecha, 0, barra) || !cifras(fecha, barra + 1, fecha.size())) return false;
  std::string dia = palabraentera(linea, 2);
  return !dia.empty() && cifras(dia, 0, dia.size());
}

void notabbs(const bbsrec* b, const char* linea) {
  lineasbbs[b] = lineacfg;
  avisasinmas(linea, "tras la primera cabecera de tipo", "BBS");
  if (parecefestivo(linea))
    avisa("parece una linea de festivos, pero tras la primera cabecera de tipo se lee como BBS");
}

void notadiafestivo(const char* linea, int n, const char* leida, bool cabe) {
  if (!cabe) {
    if (!sinsitio)
      avisa(formato("no caben mas de %d festivos: se pierden este dia %s y los que siguen",
                    static_cast<int>(festivos.size()), leida));
    sinsitio = true;
    return;
  }
  notapalabra(linea, n, leida, true);
  int dia = leeentero(leida);
  if (dia < 1 || dia > 31) avisa(formato("festivo del dia %d: no hay tal dia y no vale en ninguna fecha", dia));
}

void notafestivo(int mes, int anio, const char* linea, int leidos, bool condias) {
  if (avisasinmas(linea, "dentro de FESTIVOS", "festivos")) return;  // what else it says follows from that
  std::string primera = palabraentera(linea, 1);
  if (static_cast<std::size_t>(leidos) < primera.size())
    avisa(formato("\"%s\" se lee %d/%d: se pierde \"%s\"", primera.c_str(), mes, anio,
                  primera.substr(static_cast<std::size_t>(leidos)).c_str()));
  if (mes < 1 || mes > 12) avisa(formato("festivo del mes %d: no hay tal mes y no vale en ninguna fecha", mes));
  if (anio > 99)
    avisa(formato("festivo del a\xA4o %d: el log da el a\xA4o con dos cifras y no vale en ninguna fecha", anio));
  if (!condias) avisa(formato("festivos de %d/%d sin ningun dia: no se guarda ninguno", mes, anio));
}

// ---- What the bands make of the calls ----

// "4", "4 y 6", "4, 5 y 6".
static std::string enumera(const std::vector<std::string>& partes) {
  std::string texto;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i > 0) texto += i + 1 == partes.size() ? " y " : ", ";
    texto += partes[i];
  }
  return texto;
}

// The band that decides a call of each type (ntipos for an unlisted BBS) on each day type at each
// minute, as the run chooses it; -1 where none fits.
struct decisiones {
  std::vector<int16_t> banda;
  int16_t& en(int tipo, int dia, int minuto) {
    return banda[(static_cast<std::size_t>(tipo) * (DIAFESTIVO + 1) + static_cast<std::size_t>(dia)) * MINUTOSDIA +
                 static_cast<std::size_t>(minuto)];
  }
};

static decisiones decide() {
  decisiones d;
  d.banda.resize(static_cast<std::size_t>(ntipos + 1) * (DIAFESTIVO + 1) * MINUTOSDIA);
  for (int t = 0; t <= ntipos; ++t) {
    const tiporec* tipo = t < ntipos ? &tipos[static_cast<std::size_t>(t)] : nullptr;
    for (int dia = 0; dia <= DIAFESTIVO; ++dia)
      for (int m = 0; m < MINUTOSDIA; ++m) {
        int tarifa;
        d.en(t, dia, m) = static_cast<int16_t>(bandallamada(static_cast<int16_t>(dia), static_cast<int16_t>(m / 60),
                                                            static_cast<int16_t>(m % 60), tipo, &tarifa));
      }
  }
  return d;
}

static bool cubre(const tarifarec& b, int minuto) {
  return horaenbanda((hora(minuto) + ":00").c_str(), b.inicio, b.fin);
}

// A band with days that takes no call of any call type: why.
static void avisanuncagana(decisiones& d, int j) {
  const tarifarec& b = bandas[static_cast<std::size_t>(j)];
  int linea = lineasbanda[static_cast<std::size_t>(j)];
  std::vector<bool> cubiertos(MINUTOSDIA);
  bool alguna = false;
  for (int m = 0; m < MINUTOSDIA; ++m) alguna = (cubiertos[static_cast<std::size_t>(m)] = cubre(b, m)) || alguna;
  if (!alguna) {
    bool formato24 = std::strchr(b.inicio, ':') && std::strchr(b.fin, ':');
    avisos.push_back({linea, formato("de \"%s\" a \"%s\" no cubre ninguna hora (%s): la franja nunca se aplica",
                                     b.inicio, b.fin,
                                     formato24 ? "una franja no pasa de medianoche" : "las horas se escriben HH:MM")});
    return;
  }
  int p = indicetarifa(b.tarifa);
  bool cobra = p < 0;
  for (int t = 0; t < ntipos && !cobra; ++t) cobra = tipos[static_cast<std::size_t>(t)].pasos[p] != 0.0f;
  if (!cobra) {
    avisos.push_back({linea, formato("ningun tipo de llamada se cobra con la tarifa %s: la franja nunca se aplica",
                                     b.tarifa)});
    return;
  }
  std::vector<bool> antes(static_cast<std::size_t>(j), false);
  for (int t = 0; t < ntipos; ++t) {
    if (p >= 0 && tipos[static_cast<std::size_t>(t)].pasos[p] == 0.0f) continue;
    for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
      if (!((b.dias >> dia) & 1)) continue;
      for (int m = 0; m < MINUTOSDIA; ++m) {
        int k = d.en(t, dia, m);
        if (k >= 0 && k < j && cubiertos[static_cast<std::size_t>(m)]) antes[static_cast<std::size_t>(k)] = true;
      }
    }
  }
  std::vector<std::string> lineas;
  for (int k = 0; k < j; ++k)
    if (antes[static_cast<std::size_t>(k)]) lineas.push_back(std::to_string(lineasbanda[static_cast<std::size_t>(k)]));
  bool una = lineas.size() == 1;
  avisos.push_back({linea, formato("la franja nunca se aplica: %s %s se %s todas sus llamadas",
                                   una ? "la franja de la linea" : "las franjas de las lineas",
                                   enumera(lineas).c_str(), una ? "lleva" : "llevan")});
}

// The minutes of a day type where some call stops the run for want of a band, as runs of minutes with
// the set of call types they stop (bit ntipos: an unlisted BBS).
struct hueco {
  int desde, hasta;
  uint32_t tipos;
  bool operator==(const hueco&) const = default;
};

static std::vector<hueco> huecos(decisiones& d, int dia) {
  std::vector<hueco> lista;
  for (int m = 0; m < MINUTOSDIA; ++m) {
    uint32_t sin = 0;
    for (int t = 0; t <= ntipos; ++t)
      if (d.en(t, dia, m) < 0) sin |= 1u << t;
    if (sin == 0) continue;
    if (!lista.empty() && lista.back().hasta == m - 1 && lista.back().tipos == sin)
      lista.back().hasta = m;
    else
      lista.push_back({m, m, sin});
  }
  return lista;
}

static void avisahuecos(decisiones& d) {
  for (int dia = 0; dia <= DIAFESTIVO; ++dia) {
    std::vector<hueco> lista = huecos(d, dia);
    int hasta = dia;  // the weekdays after it that have the same gaps are told with it
    while (dia < DIAFESTIVO && hasta + 1 < DIAFESTIVO && huecos(d, hasta + 1) == lista) ++hasta;
    std::string dias = nombresdia[dia];
    if (hasta > dia) dias += std::string("-") + nombresdia[hasta];
    for (const hueco& h : lista) {
      std::vector<std::string> nombres;
      for (int t = 0; t < ntipos; ++t)
        if ((h.tipos >> t) & 1) nombres.push_back(tipos[static_cast<std::size_t>(t)].nombre);
      if ((h.tipos >> ntipos) & 1) nombres.push_back("las BBS que faltan en NIVARO.CFG");
      std::string cuando = formato("%s de %s a %s", dias.c_str(), hora(h.desde).c_str(), hora(h.hasta).c_str());
      if (h.tipos == (2u << ntipos) - 1)
        avisos.push_back({0, cuando + ": ninguna franja; toda llamada detiene el programa"});
      else
        avisos.push_back({0, cuando + ": ninguna franja para " + enumera(nombres) + "; una llamada asi detiene el programa"});
    }
    dia = hasta;
  }
}

static void analizabandas() {
  decisiones d = decide();
  if (ntipos > 0) {
    for (int j = 0; j < nbandas; ++j) {
      const tarifarec& b = bandas[static_cast<std::size_t>(j)];
      if (b.dias == 0) continue;  // told with its day word
      bool gana = false;
      for (int t = 0; t < ntipos && !gana; ++t)
        for (int dia = 0; dia <= DIAFESTIVO && !gana; ++dia)
          for (int m = 0; m < MINUTOSDIA && !gana; ++m) gana = d.en(t, dia, m) == j;
      if (!gana) avisanuncagana(d, j);
    }
  }
  avisahuecos(d);
}

// ---- What the directory makes of the calls ----

static bool espatron(const char* nombre) { return nombre[0] >= '0' && nombre[0] <= '9'; }

// Whether the address patterns p and q, compared the same way with every address (both with their
// zone or both without), are such that every address q takes, p takes too. A pattern is literal
// characters, '?' for exactly one and '*' for all the rest; where it ends without '*' the address
// must end or go on with '.', '@' or a blank.
static bool incluyeigual(const std::string& p, const std::string& q) {
  std::size_t ep = std::min(p.find('*'), p.size()), eq = std::min(q.find('*'), q.size());
  bool todop = ep < p.size(), todoq = eq < q.size();
  if (ep > eq) return false;  // q takes an address that ends before p does
  for (std::size_t i = 0; i < ep; ++i)
    if (p[i] != '?' && p[i] != q[i]) return false;
  if (todop) return true;
  if (ep == eq) return !todoq;
  char c = q[ep];  // what every address of q has where p ends
  return c == '.' || c == '@' || c == ' ' || c == '\t';
}

// Whether every address the pattern q takes is taken by p as comparadir compares them. Only what can
// be told for sure counts: a q whose zone is not written out is taken to be beyond p.
static bool incluye(const char* p, const char* q) {
  const char* zp = std::strchr(p, ':');
  const char* zq = std::strchr(q, ':');
  if (zp && !zq) return false;  // q takes its node in every zone, p in one
  if (!zp && zq) {
    // p looks past the zone of the address, which for q is the written zone up to its first ':'.
    for (const char* c = q; c < zq; ++c)
      if (*c == '?' || *c == '*') return false;
    return incluyeigual(p, zq + 1);
  }
  return incluyeigual(p, q);
}

static int lineade(const bbsrec* b) {
  auto i = lineasbbs.find(b);
  return i == lineasbbs.end() ? 0 : i->second;
}

// The directory in its order, as the identification goes through it: patterns that an earlier one
// covers, names given twice, and names that the reports cut.
static void analizadirectorio() {
  for (int j = 0; j < nbbs; ++j) {
    const bbsrec* b = directorio[static_cast<std::size_t>(j)];
    int linea = lineade(b);
    const bbsrec* igual = nullptr;
    for (int i = 0; i < nbbs && !igual; ++i) {
      const bbsrec* a = directorio[static_cast<std::size_t>(i)];
      if (a != b && comparabbs(a->nombre, b->nombre) == 0 && lineade(a) < linea) igual = a;
    }
    if (igual) {
      avisos.push_back({linea, formato("\"%s\" ya esta en la linea %d: sus llamadas van a una sola de las dos",
                                       b->nombre, lineade(igual))});
      continue;
    }
    if (espatron(b->nombre)) {
      for (int i = 0; i < j; ++i) {
        const bbsrec* a = directorio[static_cast<std::size_t>(i)];
        if (!espatron(a->nombre) || comparabbs(a->nombre, b->nombre) == 0 || !incluye(a->nombre, b->nombre)) continue;
        avisos.push_back({linea, formato("el patron %s nunca se aplica: %s (linea %d) va antes en el orden del "
                                         "directorio y toma todas sus direcciones",
                                         b->nombre, a->nombre, lineade(a))});
        break;
      }
      continue;
    }
    std::size_t largo = std::strlen(b->nombre);
    if (largo > 20) {
      std::string texto = formato("nombre de %d caracteres: el informe de llamadas lo corta a \"%.20s\"",
                                  static_cast<int>(largo), b->nombre);
      if (largo > 25) texto += formato(" y el de costes por BBS a \"%.25s\"", b->nombre);
      avisos.push_back({linea, texto});
    }
  }
}

// ---- What the keywords leave ----

// A setting given more than once: at each repeated line, the line before and the value that counts.
static void avisarepetidos() {
  for (const auto& [ajuste, lista] : veces) {
    if (lista.size() < 2) continue;
    gana vale;
    ajustede(lista[0].clave, &vale);
    std::string ganador;
    if (vale == gana::primera && !logopcion.empty())
      ganador = formato("\"%s\" de -Log", logopcion.c_str());
    else {
      const vez& v = vale == gana::primera ? lista.front() : lista.back();
      ganador = ajuste == "BIOS/DIRECTO" ? formato("%s (linea %d)", v.clave.c_str(), v.linea)
                                           : formato("\"%s\" (linea %d)", v.valor.c_str(), v.linea);
    }
    for (std::size_t i = 1; i < lista.size(); ++i)
      avisos.push_back({lista[i].linea, formato("%s repetido (ya en la linea %d): vale %s", lista[i].clave.c_str(),
                                                lista[i - 1].linea, ganador.c_str())});
  }
}

// Tariffs that NTAR hid from the list, and positions of the list that NTAR left without a tariff.
static void avisantar() {
  if (ntares.empty()) return;
  std::vector<std::string> ocultas;
  std::vector<std::string> vistas;
  for (int i = 0; i < nbandas; ++i) {
    const char* id = bandas[static_cast<std::size_t>(i)].tarifa;
    if (indicetarifa(id) >= 0 || std::find(vistas.begin(), vistas.end(), id) != vistas.end()) continue;
    vistas.push_back(id);
    ocultas.push_back(formato("%s (linea %d)", id, lineasbanda[static_cast<std::size_t>(i)]));
  }
  const ntarvez& ultima = ntares.back();
  if (!ocultas.empty())
    avisos.push_back({ultima.linea, formato("NTAR %s deja fuera de la lista %s %s: una llamada en %s detiene el "
                                            "programa",
                                            ultima.valor.c_str(), ocultas.size() == 1 ? "la tarifa" : "las tarifas",
                                            enumera(ocultas).c_str(), ocultas.size() == 1 ? "su franja" : "sus franjas")});
  int vacias = 0;
  while (vacias < ntar && listatarifas[vacias][0] == '\0') ++vacias;
  for (const ntarvez& n : ntares)
    if (n.antesdefranjas && vacias > 0 && nbandas > 0) {
      avisos.push_back({n.linea, formato("NTAR %s antes de las franjas: sus tarifas empiezan en la columna de pasos "
                                         "%d, y %s de ninguna",
                                         n.valor.c_str(), vacias + 1, vacias == 1 ? "la anterior no es" : "las anteriores no son")});
      break;
    }
}

// ---- The check ----

// The line as written, on one line of the check: tabs as blanks, a long line cut.
static std::string lineamostrada(int numero) {
  std::string texto = numero >= 1 && static_cast<std::size_t>(numero) <= lineascfg.size() ? lineascfg[static_cast<std::size_t>(numero - 1)] : "";
  for (char& c : texto)
    if (c == '\t') c = ' ';
  const std::size_t cabe = ANCHO - 4;
  if (texto.size() > cabe) texto = texto.substr(0, cabe - 3) + "...";
  return "    " + texto;
}

static void muestraavisos() {
  std::stable_sort(avisos.begin(), avisos.end(), [](const aviso& a, const aviso& b) {
    return (a.linea == 0 ? INT32_MAX : a.linea) < (b.linea == 0 ? INT32_MAX : b.linea);
  });
  escribelinea("");
  escribelinea("Avisos de NIVARO.CFG");
  escribelinea("====================");
  // The warnings of one line, then the line once.
  for (std::size_t i = 0; i < avisos.size(); ++i) {
    const aviso& a = avisos[i];
    if (a.linea == 0) {
      escribeajustado(a.texto, 4);
      continue;
    }
    escribeajustado(formato("linea %d: %s", a.linea, a.texto.c_str()), 4);
    if (i + 1 == avisos.size() || avisos[i + 1].linea != a.linea) escribelinea(lineamostrada(a.linea));
  }
}

int compruebaconfig() {
  reiniciacomprueba();
  logopcion = LOG;
  comprobando = true;
  leeconfig();
  comprobando = false;
  avisarepetidos();
  avisantar();
  analizabandas();
  analizadirectorio();
  hojatarifas();
  if (!avisos.empty()) muestraavisos();
  int n = static_cast<int>(avisos.size());
  escribelinea("");
  escribelinea(n == 0 ? "NIVARO.CFG: sin avisos." : formato("NIVARO.CFG: %d aviso%s.", n, n == 1 ? "" : "s"));
  return n;
}

void reiniciacomprueba() {
  comprobando = false;
  avisos.clear();
  lineascfg.clear();
  claveactual.clear();
  lineasbanda.clear();
  lineasbbs.clear();
  lineamonocromo = 0;
  logopcion.clear();
  veces.clear();
  ntares.clear();
  identificadores.clear();
  lineastipo.clear();
  sinsitio = false;
}
