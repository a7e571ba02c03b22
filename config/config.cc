#include "config/config.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "config/directorio.h"
#include "config/tarifas.h"
#include "platform/cp437.h"
#include "platform/lineas.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "screen/multitasker.h"
#include "screen/salida.h"

char DIRECCI[30];
char SYSOP[80];
char SISTEMA[36];
int16_t MONOCROMO;
int16_t directvideo;
char COSTES[72];
char COSTE_BBS[72];
char COSTE_MES[72];
char COSTE_GRP[72];
char CSV[72];
char HTML[72];
char LOG[72];
float PRECIOPASO;
int16_t IMPUESTO;
int16_t INITCONEXION;
char AREA[30];
char NETMAIL[72];
std::array<tasarec, 16> tasasiva;
int16_t ntasasiva;

uint8_t entarifas, entipos, enbbs, enfestivos;
int8_t tipoactual;
int lineacfg;
const observadorcfg* observadorconfig;

// Kept here rather than on the stack: an error ends the run with the file open, and a reset closes it.
static ficherolineas* ficherocfg;

void reiniciaconfig() {
  if (ficherocfg) cierralineas(ficherocfg);
  ficherocfg = nullptr;
  lineacfg = 0;
  DIRECCI[0] = SYSOP[0] = SISTEMA[0] = '\0';
  COSTES[0] = COSTE_BBS[0] = COSTE_MES[0] = COSTE_GRP[0] = CSV[0] = HTML[0] = LOG[0] = AREA[0] = NETMAIL[0] = '\0';
  MONOCROMO = 0;
  reiniciasalida();
  directvideo = 0;
  PRECIOPASO = 0.0f;
  IMPUESTO = INITCONEXION = 0;
  ntasasiva = 0;
  entarifas = entipos = enbbs = enfestivos = 0;
  tipoactual = 0;
  observadorconfig = nullptr;
}

// Whether some line of NIVARO.CFG is UTF-8 with a character beyond ASCII: the check then tells of
// each line read otherwise. Each line is read as what it is: a DOS file given new lines in a UTF-8
// editor holds both kinds.
static bool cfgconutf8() {
  ficherolineas* f = abrelineas("NIVARO.CFG");
  if (!f) return false;
  bool alguna = false;
  while (char* linea = alguna ? nullptr : leelinea(f)) alguna = claseutf8(linea) > 0;
  cierralineas(f);
  return alguna;
}

// A line of a UTF-8 NIVARO.CFG in code page 437, in place: what the PC has not got becomes '?', once
// said for the line.
static void acp437(char* linea, int numero) {
  if (utf8acp437(linea)) return;
  if (observadorconfig)
    observadorconfig->sincp437();
  else
    muestraerror("AVISO: linea %d de NIVARO.CFG: caracter sin equivalente en CP437\r\n", numero);
}

// A keyword line that names a file or folder: its value is opened by the bytes the user wrote, so a
// UTF-8 NIVARO.CFG that says LOG año.log opens año.log.
static bool nombrafichero(const char* linea) {
  if (linea[0] == '+')
    ++linea;
  else if (entarifas || entipos || enbbs || enfestivos || linea[0] == '-' || linea[0] == '#')
    return false;
  char clave[16];
  palabra(linea, clave, 15, 1);
  for (char* c = clave; *c; ++c) *c = static_cast<char>(mayuscula(static_cast<unsigned char>(*c)));
  for (const char* k : {"LOG", "COSTES", "COSTE_BBS", "COSTE_MES", "COSTE_GRP", "CSV", "HTML", "NETMAIL"})
    if (std::strcmp(clave, k) == 0) return true;
  return false;
}

void leeconfig() {
  ficherocfg = abrelineas("NIVARO.CFG");
  if (!ficherocfg) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "\r\n\nNIVARO.CFG no encontrado.%c%c\n", 7, 7);
    sistema->errorestandar(texto);
    sistema->termina(255);
  }
  bool conutf8 = observadorconfig && cfgconutf8();
  lineacfg = 0;
  while (char* linea = leelinea(ficherocfg)) {
    ++lineacfg;
    // A byte-order mark only says that the file was saved as UTF-8, whatever the lines are.
    if (lineacfg == 1 && std::strncmp(linea, "\xEF\xBB\xBF", 3) == 0)
      std::memmove(linea, linea + 3, std::strlen(linea + 3) + 1);
    int clase = claseutf8(linea);
    if (clase > 0 && !nombrafichero(linea))
      acp437(linea, lineacfg);
    else if (clase < 0 && conutf8)
      observadorconfig->leidacp437();
    if (observadorconfig) observadorconfig->linea(linea);
    lineaconfig(linea);
    if (dvpresente == 1) dvpausa();
  }
  lineacfg = 0;
  cierralineas(ficherocfg);
  ficherocfg = nullptr;
  ordenadirectorio();
  // Stable: of two lines for one day the later stays after the earlier, and the pricing takes it.
  std::stable_sort(tasasiva.begin(), tasasiva.begin() + ntasasiva,
                   [](const tasarec& a, const tasarec& b) { return a.desde < b.desde; });
}

void errorconfig(const char* formato, ...) {
  textoformado t;
  va_list args;
  va_start(args, formato);
  formatea(t, formato, args);
  va_end(args);
  if (t.texto) muestraerror("%s", t.texto);
  if (lineacfg > 0) muestraerror("(linea %d de NIVARO.CFG)\r\n", lineacfg);
  sistema->termina(CODIGOERROR);
}

void lineaconfig(char* linea) {
  if (linea[0] == '\0' || linea[0] == '#') return;
  if (char* comentario = std::strchr(linea, '#')) *comentario = '\0';
  if (linea[0] == '-') {
    int tipo = buscatipo(linea + 1);
    if (tipo < 0) {
      errorconfig("ERROR en NIVARO.CFG: Tipo de llamada no definido.\r\n%s\r\n", linea);
    }
    tipoactual = static_cast<int8_t>(tipo);
    if (observadorconfig) observadorconfig->cabecera();
    enbbs = 1;
    return;
  }
  if (linea[0] == '+') {
    comandoconfig(linea + 1);
    return;
  }
  if (esblanco(linea[0])) {
    quitaizq(linea);
    if (linea[0] == '\0') return;
  }
  switch (seccionabierta()) {
    case seccioncfg::franjas: leebanda(linea); break;
    case seccioncfg::tiposllamada: leetipo(linea); break;
    case seccioncfg::listabbs: leebbs(linea); break;
    case seccioncfg::diasfestivos: leefestivo(linea); break;
    case seccioncfg::ninguna: comandoconfig(linea); break;
  }
}

seccioncfg seccionabierta() {
  if (entarifas) return seccioncfg::franjas;
  if (entipos) return seccioncfg::tiposllamada;
  if (enbbs) return seccioncfg::listabbs;
  if (enfestivos) return seccioncfg::diasfestivos;
  return seccioncfg::ninguna;
}

// A text setting takes the whole value or the file is refused: a cut file name or address would
// silently point somewhere else.
static void compruebalargo(const char* valor, std::size_t capacidad, const char* linea) {
  if (std::strlen(valor) >= capacidad) {
    errorconfig("ERROR en NIVARO.CFG: Valor demasiado largo.\r\n%s\r\n", linea);
  }
}

template <std::size_t N>
static void ponetexto(char (&destino)[N], const char* valor, const char* linea) {
  compruebalargo(valor, N, linea);
  copiatexto(destino, valor);
}

// The numbers of the settings; an observer hears what each reading leaves of its value.
static int16_t enteroajuste(const char* valor) {
  if (observadorconfig) observadorconfig->valor(valor, true);
  return leeentero(valor);
}

// The word of an IMPUESTO value that holds its date: the second, or the third after a '%' written
// apart from the number, as "12 % hasta el 31/12/91" writes it.
static int palabrafecha(const char* valor) {
  char segunda[3];
  palabra(valor, segunda, 2, 2);
  return std::strcmp(segunda, "%") == 0 ? 3 : 2;
}

bool impuestoconfecha(const char* valor) {
  char fecha[2];
  palabra(valor, fecha, 1, palabrafecha(valor));
  return esdigito(fecha[0]);
}

// One or two digits up to the separator; -1 when there are none or more.
static int dosdigitos(const char*& p) {
  if (!esdigito(p[0])) return -1;
  int v = p[0] - '0';
  if (esdigito(p[1])) v = v * 10 + (p[1] - '0');
  p += esdigito(p[1]) ? 2 : 1;
  return esdigito(*p) ? -1 : v;
}

bool leefechacfg(const char* texto, int32_t* fecha) {
  const char* p = texto;
  int dia = dosdigitos(p);
  if (dia < 0 || *p++ != '/') return false;
  int mes = dosdigitos(p);
  if (mes < 1 || mes > 12 || *p++ != '/') return false;
  int cifras = 0, anio = 0;
  for (; esdigito(p[cifras]) && cifras < 5; ++cifras) anio = anio * 10 + (p[cifras] - '0');
  if (p[cifras] != '\0') return false;
  if (cifras == 2)
    anio = aniocompleto(anio);
  else if (cifras != 4 || anio < 1980 || anio > 2079)
    return false;
  static const int diasmes[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bisiesto = anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0);
  if (dia < 1 || dia > diasmes[mes - 1] || (mes == 2 && dia == 29 && !bisiesto)) return false;
  *fecha = anio * 10000 + mes * 100 + dia;
  return true;
}

// IMPUESTO <percent> [<date>]: without a date the rate from the start (a later line overrides it);
// with one the rate for the calls on or after that day. A date that cannot be read refuses the file:
// the invoice of a whole period would silently take another rate.
static void leeimpuesto(const char* valor, const char* linea) {
  if (!impuestoconfecha(valor)) {
    IMPUESTO = enteroajuste(valor);
    return;
  }
  char tasa[TAMLINEAS + 1], fecha[TAMLINEAS + 1], sobra[2];
  palabra(valor, tasa, TAMLINEAS, 1);
  int n = palabrafecha(valor);
  palabra(valor, fecha, TAMLINEAS, n);
  palabra(valor, sobra, 1, n + 1);
  int32_t desde = 0;
  if (sobra[0] != '\0' || !leefechacfg(fecha, &desde)) {
    errorconfig("ERROR en NIVARO.CFG: Fecha de IMPUESTO erronea.\r\n%s\r\n", linea);
  }
  if (static_cast<std::size_t>(ntasasiva) >= tasasiva.size()) {
    errorconfig("ERROR en NIVARO.CFG: Demasiados IMPUESTO con fecha.\r\n%s\r\n", linea);
  }
  tasasiva[static_cast<std::size_t>(ntasasiva++)] = {desde, enteroajuste(tasa), lineacfg};
}

static void ponecolor(int16_t& color, const char* valor) {
  if (!MONOCROMO) color = enteroajuste(valor);
}

// Every keyword comandoconfig acts on; one missing here is refused as unknown.
static const clavecfg clavescfg[] = {
    {.clave = "DIRECCI"},
    {.clave = "SYSOP"},
    {.clave = "SISTEMA"},
    {.clave = "MONOCROMO", .vale = valeclave::ninguna},
    {.clave = "FONDO", .color = true},
    {.clave = "TEXTO", .color = true},
    {.clave = "REALZADO", .color = true},
    {.clave = "REALZADOF", .color = true},
    {.clave = "BORDE", .color = true},
    {.clave = "BORDEF", .color = true},
    {.clave = "AVISO", .color = true},
    {.clave = "AVISOF", .color = true},
    {.clave = "BIOS", .ajuste = "BIOS/DIRECTO"},
    {.clave = "DIRECTO", .ajuste = "BIOS/DIRECTO"},
    {.clave = "COSTES"},
    {.clave = "FICHEROS", .vale = valeclave::ninguna},
    {.clave = "COSTE_BBS"},
    {.clave = "COSTE_MES"},
    {.clave = "COSTE_GRP"},
    {.clave = "CSV"},
    {.clave = "HTML"},
    {.clave = "LOG", .vale = valeclave::primera},
    {.clave = "PRECIOPASO"},
    {.clave = "IMPUESTO"},
    {.clave = "INITCONEXION"},
    {.clave = "NTAR", .vale = valeclave::ninguna},
    {.clave = "TARIFAS", .vale = valeclave::ninguna, .seccion = seccioncfg::franjas},
    {.clave = "FINTARIFAS", .vale = valeclave::ninguna, .seccion = seccioncfg::franjas, .cierra = true},
    {.clave = "TIPOS", .vale = valeclave::ninguna, .seccion = seccioncfg::tiposllamada},
    {.clave = "FINTIPOS", .vale = valeclave::ninguna, .seccion = seccioncfg::tiposllamada, .cierra = true},
    {.clave = "AREA"},
    {.clave = "NETMAIL"},
    {.clave = "FESTIVOS", .vale = valeclave::ninguna, .seccion = seccioncfg::diasfestivos},
    {.clave = "FINFESTIVOS", .vale = valeclave::ninguna, .seccion = seccioncfg::diasfestivos, .cierra = true},
};

const clavecfg* buscaclave(const char* clave) {
  if (std::strncmp(clave, "DIRECCI", 7) == 0) return &clavescfg[0];
  for (const clavecfg& c : clavescfg)
    if (std::strcmp(clave, c.clave) == 0) return &c;
  return nullptr;
}

void comandoconfig(char* linea) {
  char clave[30];
  palabra(linea, clave, 29, 1);
  for (char* c = clave; *c; ++c) *c = static_cast<char>(mayuscula(static_cast<unsigned char>(*c)));
  auto es = [&clave](const char* nombre) { return std::strcmp(clave, nombre) == 0; };

  // The value is what follows the whole first word, even when the keyword was cut to its capacity.
  const char* resto = linea;
  while (esblanco(*resto)) ++resto;
  while (*resto && !esblanco(*resto)) ++resto;
  char valor[TAMLINEAS + 1];
  copiatexto(valor, resto);
  quitaizq(valor);
  quitader(valor);
  if (observadorconfig) observadorconfig->clave(clave, valor);
  if (!buscaclave(clave)) errorconfig("ERROR en NIVARO.CFG: Comando desconocido\r\n%s\r\n", linea);

  if (std::strncmp(clave, "DIRECCI", 7) == 0) ponetexto(DIRECCI, valor, linea);
  else if (es("SYSOP")) ponetexto(SYSOP, valor, linea);
  else if (es("SISTEMA")) ponetexto(SISTEMA, valor, linea);
  else if (es("MONOCROMO")) MONOCROMO = 1;
  else if (es("FONDO")) ponecolor(FONDO, valor);
  else if (es("TEXTO")) ponecolor(TEXTO, valor);
  else if (es("REALZADO")) ponecolor(REALZADO, valor);
  else if (es("REALZADOF")) ponecolor(REALZADOF, valor);
  else if (es("BORDE")) ponecolor(BORDE, valor);
  else if (es("BORDEF")) ponecolor(BORDEF, valor);
  else if (es("AVISO")) ponecolor(AVISO, valor);
  else if (es("AVISOF")) ponecolor(AVISOF, valor);
  else if (es("BIOS")) directvideo = 0;
  else if (es("DIRECTO")) directvideo = 1;
  else if (es("COSTES")) ponetexto(COSTES, valor, linea);
  else if (es("FICHEROS")) return;  // accepted for old files; the value means nothing here
  else if (es("COSTE_BBS")) ponetexto(COSTE_BBS, valor, linea);
  else if (es("COSTE_MES")) ponetexto(COSTE_MES, valor, linea);
  else if (es("COSTE_GRP")) ponetexto(COSTE_GRP, valor, linea);
  else if (es("CSV")) ponetexto(CSV, valor, linea);
  else if (es("HTML")) ponetexto(HTML, valor, linea);
  else if (es("LOG")) {
    // The -Log option and the first LOG line win: only an empty setting takes the value.
    compruebalargo(valor, sizeof LOG, linea);
    if (LOG[0] == '\0') copiatexto(LOG, valor);
  } else if (es("PRECIOPASO")) {
    if (observadorconfig) observadorconfig->valor(valor, false);
    PRECIOPASO = leedecimal(valor);
  } else if (es("IMPUESTO")) leeimpuesto(valor, linea);
  else if (es("INITCONEXION")) INITCONEXION = enteroajuste(valor);
  else if (es("NTAR")) {
    int16_t n = enteroajuste(valor);
    // Beyond the tariff list a call type would read step columns it does not have.
    if (n < 0 || static_cast<std::size_t>(n) > std::size(listatarifas)) {
      errorconfig("ERROR en NIVARO.CFG: Demasiadas tarifas.\r\n%s\r\n", linea);
    }
    ntar = n;
  } else if (es("TARIFAS")) entarifas = 1;
  else if (es("FINTARIFAS")) entarifas = 0;
  else if (es("TIPOS")) entipos = 1;
  else if (es("FINTIPOS")) entipos = 0;
  else if (es("AREA")) ponetexto(AREA, valor, linea);
  else if (es("NETMAIL")) ponetexto(NETMAIL, valor, linea);
  else if (es("FESTIVOS")) enfestivos = 1;
  else if (es("FINFESTIVOS")) enfestivos = 0;
}
