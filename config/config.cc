#include "config/config.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "config/comprueba.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "log/lineas.h"
#include "platform/cp437.h"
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

uint8_t entarifas, entipos, enbbs, enfestivos;
int8_t tipoactual;
int lineacfg;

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
  entarifas = entipos = enbbs = enfestivos = 0;
  tipoactual = 0;
}

// The length of the UTF-8 sequence at p and its character in *u; 0 when the bytes there are none.
// A sequence cut by the end of the text meets its NUL, which is no continuation byte.
static int secuenciautf8(const unsigned char* p, char32_t* u) {
  unsigned char c = p[0];
  if (c < 0x80) {
    *u = c;
    return 1;
  }
  int n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0) return 0;
  char32_t v = c & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  static const char32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are no UTF-8
  if (v < menor[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *u = v;
  return n;
}

// Whether a line is UTF-8, as a Linux editor saves it: all of it valid, and some character beyond
// ASCII. Any other line is code page 437, as the DOS editors wrote it: a DOS file given new lines
// in a UTF-8 editor holds both.
static bool lineautf8(const char* linea) {
  bool ancho = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(linea); *p;) {
    char32_t u = 0;
    int n = secuenciautf8(p, &u);
    if (n == 0) return false;
    ancho = ancho || n > 1;
    p += n;
  }
  return ancho;
}

static bool ascii(const char* linea) {
  for (const char* p = linea; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

// Whether some line of NIVARO.CFG is UTF-8: the check then tells of each line read otherwise.
static bool cfgconutf8() {
  ficherolineas* f = abrelineas("NIVARO.CFG");
  if (!f) return false;
  bool alguna = false;
  while (char* linea = alguna ? nullptr : leelinea(f)) alguna = lineautf8(linea);
  cierralineas(f);
  return alguna;
}

// A UTF-8 line of NIVARO.CFG in code page 437, in place: what the PC has not got becomes '?', once
// said for the line.
static void acp437(char* linea, int numero) {
  unsigned char* d = reinterpret_cast<unsigned char*>(linea);
  bool falta = false;
  for (const unsigned char* p = d; *p;) {
    char32_t u = '?';
    int n = secuenciautf8(p, &u);
    p += n > 0 ? n : 1;  // the line was found valid
    int c = cp437de(u);
    falta = falta || c < 0;
    *d++ = static_cast<unsigned char>(c < 0 ? '?' : c);
  }
  *d = '\0';
  if (!falta) return;
  if (comprobando)
    notasincp437();
  else
    muestraerror("AVISO: linea %d de NIVARO.CFG: caracter sin equivalente en CP437\r\n", numero);
}

void leeconfig() {
  ficherocfg = abrelineas("NIVARO.CFG");
  if (!ficherocfg) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "\r\n\nNIVARO.CFG no encontrado.%c%c\n", 7, 7);
    sistema->errorestandar(texto);
    sistema->termina(255);
  }
  bool conutf8 = comprobando && cfgconutf8();
  lineacfg = 0;
  while (char* linea = leelinea(ficherocfg)) {
    ++lineacfg;
    // A byte-order mark only says that the file was saved as UTF-8, whatever the lines are.
    if (lineacfg == 1 && std::strncmp(linea, "\xEF\xBB\xBF", 3) == 0) std::memmove(linea, linea + 3, std::strlen(linea + 3) + 1);
    if (lineautf8(linea))
      acp437(linea, lineacfg);
    else if (conutf8 && !ascii(linea))
      notaleidacp437();
    if (comprobando) notalinea(linea);
    lineaconfig(linea);
    if (dvpresente == 1) dvpausa();
  }
  lineacfg = 0;
  cierralineas(ficherocfg);
  ficherocfg = nullptr;
  ordenadirectorio();
  if (COSTE_MES[0]) meses.fill(mesrec{});  // the month totals start with the report that prints them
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
    if (comprobando) notacabecera();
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
  // The first open section takes the line, so a keyword inside a section needs its '+'.
  if (entarifas) leebanda(linea);
  else if (entipos) leetipo(linea);
  else if (enbbs) leebbs(linea);
  else if (enfestivos) leefestivo(linea);
  else comandoconfig(linea);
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

// The numbers of the settings; the check hears what each reading leaves of its value.
static int16_t enteroajuste(const char* valor) {
  if (comprobando) notavalor(valor, true);
  return leeentero(valor);
}

static void ponecolor(int16_t& color, const char* valor) {
  if (!MONOCROMO) color = enteroajuste(valor);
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
  if (comprobando) notaclave(clave, valor);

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
    if (comprobando) notavalor(valor, false);
    PRECIOPASO = leedecimal(valor);
  } else if (es("IMPUESTO")) IMPUESTO = enteroajuste(valor);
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
  else {
    errorconfig("ERROR en NIVARO.CFG: Comando desconocido\r\n%s\r\n", linea);
  }
}
