#include "cmdline/cmdline.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/comunes.h"
#include "platform/platform.h"
#include "screen/salida.h"

char fechaini[9];
char fechafin[9];
char filtrobbs[36];
char bbstecleada[36];
char filtrogrupo;
bool solopantalla;
bool comprobacion;

void reiniciacmdline() {
  fechaini[0] = fechafin[0] = filtrobbs[0] = bbstecleada[0] = '\0';
  filtrogrupo = 0;
  solopantalla = comprobacion = false;
}

// The help text ends the run: asked for with '?', as a run that did its job (1), after a message, as
// an error.
static void conayuda(int codigo = CODIGOERROR) {
  muestraayuda();
  sistema->termina(codigo);
}

static const char* const lineasayuda[] = {
    "\r\nParametros:\r\n",
    "  ?                       Esta pantalla de ayuda.\r\n",
    "  -Log <FD log>           Nombre completo del log del FD\r\n",
    "  -Ini <fecha inicio>     Fecha desde la que comienza el calculo\r\n",
    "  -Fin <fecha fin>        Fecha en la que termina el calculo\r\n",
    "  -BBS <nombre bbs>       Procesar solo la llamadas a esa BBS\r\n",
    "  -GRP <grupo>            Procesar solo las llamadas a ese grupo\r\n",
    "  -Pantalla               Solo en pantalla: no escribe informes ni mensajes\r\n",
    "  -Comprueba              Revisar el NIVARO.CFG y mostrar las tarifas\r\n\n",
    "Formato de las fechas: dd/mm/aa\r\n",
    "Identificador de grupo: Longitud 1 caracter\r\n",
};

void muestraayuda() {
  for (const char* linea : lineasayuda) pantalla->escribe(linea);
}

// -h and --help give the same lines as '?', with the line ends of a Linux text: no CR.
const char* textoinformativo(int argc, char** argv) {
  static const char version[] = "nivaro 1.2B3\nControl del coste de las llamadas de un nodo FidoNet\n";
  static std::string ayuda;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return version;
    if (std::strcmp(argv[i], "-h") != 0 && std::strcmp(argv[i], "--help") != 0) continue;
    if (ayuda.empty())
      for (const char* linea : lineasayuda)
        for (const char* p = linea; *p; ++p)
          if (*p != '\r') ayuda += *p;
    return ayuda.c_str();
  }
  return nullptr;
}

static bool esseparador(char c) { return c == '/' || c == '-' || c == '\\'; }

// The next separator from p, or nullptr when the text ends first.
static const char* separador(const char* p) {
  while (*p && !esseparador(*p)) ++p;
  return *p ? p : nullptr;
}

// The days of a month of a year of four digits.
static int diasdelmes(int mes, int anio) {
  static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bisiesto = anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0);
  return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

int normalizafecha(char* fecha) {
  // Each number ends at the first character that is not a digit, so it is read from its start:
  // the separator after it stops the reading as the end of its text would.
  int16_t dia = leeentero(fecha);
  const char* s = separador(fecha);
  if (dia < 1 || dia > 31 || !s || s[1] == '\0') return 0;
  const char* mes = s + 1;
  int16_t m = leeentero(mes);
  s = separador(mes);
  if (m < 1 || m > 12 || !s || s[1] == '\0') return 0;
  // The year: one or two digits, read by the rule of two-digit years, or the four digits of one of
  // the years that two digits name.
  const char* a = s + 1;
  while (esblanco(*a)) ++a;
  int cifras = 0, anio = 0;
  for (; esdigito(a[cifras]) && cifras < 5; ++cifras) anio = anio * 10 + (a[cifras] - '0');
  if (cifras == 4 && anio >= aniocompleto(80) && anio <= aniocompleto(79))
    anio %= 100;
  else if (cifras < 1 || cifras > 2)
    return 0;
  if (dia > diasdelmes(m, aniocompleto(anio))) return 0;
  char texto[24];  // room for any int, though every part has two digits here
  std::snprintf(texto, sizeof texto, "%02d/%02d/%02d", dia, m, anio);
  std::memcpy(fecha, texto, 9);
  return 1;
}

int32_t clavefecha(const char* fecha) {
  char parte[3] = {};
  auto numero = [&](int desde) {
    std::memcpy(parte, fecha + desde, 2);
    return leeentero(parte);
  };
  return aniocompleto(numero(6)) * 10000 + numero(3) * 100 + numero(0);
}

// A date option: the value normalised into destino, or the program ends.
static void leefechaopcion(const char* opcion, const char* valor, char (&destino)[9], const char* faltaformato,
                           const char* erroneaformato) {
  if (!valor || !esdigito(valor[0])) {
    escribeconsola(clasetexto::error, faltaformato, opcion);
    conayuda();
  }
  // Worked on in a copy of the whole value: the date may be written longer than dd/mm/yy.
  std::vector<char> copia(valor, valor + std::strlen(valor) + 1);
  if (copia.size() < sizeof destino) copia.resize(sizeof destino, '\0');
  if (!normalizafecha(copia.data())) {
    escribeconsola(clasetexto::error, erroneaformato, opcion, valor);
    sistema->termina(CODIGOERROR);
  }
  copiatexto(destino, copia.data());
}

// Copies the value upper-cased (a to z only), cut to the capacity of destino.
template <std::size_t N>
static void copiamayusculas(char (&destino)[N], const char* valor) {
  copiatexto(destino, valor);
  for (char* p = destino; *p; ++p) *p = static_cast<char>(mayuscula(static_cast<unsigned char>(*p)));
}

static const char* const opciones[] = {"INI", "FIN", "BBS", "GRP", "LOG", "PAN", "COM"};
constexpr int opcionpantalla = 5, opcioncomprueba = 6;  // the two without a value

// The option of an argument that begins with '-', by its first three letters in any case: its place in
// the table, or -1.
static int opcionde(const char* argumento) {
  char clave[4];
  int n = 0;
  for (; n < 3 && argumento[1 + n]; ++n)
    clave[n] = static_cast<char>(mayuscula(static_cast<unsigned char>(argumento[1 + n])));
  clave[n] = '\0';
  int cual = -1;
  for (int k = 0; k < static_cast<int>(std::size(opciones)); ++k)
    if (std::strcmp(clave, opciones[k]) == 0) cual = k;
  return cual;
}

static bool sinvalor(int cual) { return cual == opcionpantalla || cual == opcioncomprueba; }

bool pidecomprobacion(int argc, char** argv) {
  if (argc > 1 && argv[1][0] == '?') return false;  // the help text
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') return false;  // where leeparametros stops with an error
    int cual = opcionde(argv[i]);
    if (cual == opcioncomprueba) return true;
    if (cual < 0) return false;
    if (!sinvalor(cual)) ++i;
  }
  return false;
}

// The messages of the command line go to the console in the colours in force, not through the error
// line; as errors they still reach stderr when the output is not a terminal.
void leeparametros(int argc, char** argv) {
  if (argc > 1 && argv[1][0] == '?') conayuda(1);
  for (int i = 1; i < argc; ++i) {
    const char* opcion = argv[i];
    if (opcion[0] != '-') {
      escribeconsola(clasetexto::error, "\r\nERROR en parametro: %s\r\n", opcion);
      conayuda();
    }
    int cual = opcionde(opcion);
    if (sinvalor(cual)) {
      (cual == opcionpantalla ? solopantalla : comprobacion) = true;
      continue;
    }
    const char* valor = i + 1 < argc ? argv[i + 1] : nullptr;
    ++i;  // every other option takes the next argument as its value
    switch (cual) {
      case 0:
        leefechaopcion(opcion, valor, fechaini, "\r\nError en parametro: %s\r\n",
                       "Error en parametro: \"%s %s\". Fecha de inicio erronea.\r\n");
        break;
      case 1:
        leefechaopcion(opcion, valor, fechafin, "Error en parametro: %s\r\n",
                       "Error en parametro: \"%s %s\". Fecha de fin erronea.\r\n");
        break;
      case 2:
      case 3:
      case 4:
        // The log name must fit its setting whole: a cut name would open another file.
        if (!valor || (cual == 4 && std::strlen(valor) >= sizeof LOG)) {
          escribeconsola(clasetexto::error, "Error en parametro: %s\r\n", opcion);
          conayuda();
        }
        if (cual == 2) {
          // Typed in a UTF-8 terminal, the name is read into code page 437 as NIVARO.CFG is.
          copiatexto(bbstecleada, valor);
          if (claseutf8(bbstecleada) > 0) utf8acp437(bbstecleada);
          copiamayusculas(filtrobbs, bbstecleada);
        }
        if (cual == 3) filtrogrupo = valor[0];
        if (cual == 4) copiamayusculas(LOG, valor);
        break;
      default:
        escribeconsola(clasetexto::error, "Error en parametro:  %s\r\n", opcion);
        conayuda();
    }
  }
  if (fechaini[0] && fechafin[0] && clavefecha(fechaini) > clavefecha(fechafin)) {
    escribeconsola(clasetexto::error, "Error en parametro: la fecha de inicio es posterior a la final.\r\n");
    sistema->termina(CODIGOERROR);
  }
}
