#include "report/mensaje.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "screen/salida.h"

flujo* fmensaje;
char rutamensaje[128];

// "NIVARO v" and the version, two blanks, then ours: 34 of the 35 characters of the field.
static const char remitente[] = "NIVARO v1.2B3  Control de llamadas";
static_assert(sizeof remitente <= 36, "the from-name field holds 35 characters");

// A 16-bit word of the header, low byte first whatever the machine.
static void pon16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// A text field of the header: cut to leave its NUL; the bytes after it stay zero.
static void pontexto(unsigned char* campo, std::size_t tam, const char* texto) {
  std::size_t n = std::strlen(texto);
  if (n > tam - 1) n = tam - 1;
  std::memcpy(campo, texto, n);
}

// The highest number this run has begun a message under: its messages are not in the folder until
// the run completes, and the next one must still come after them.
static int64_t ultimomensaje;

void nombremensaje(char* destino, int capacidad) {
  // NETMAIL holds 71 characters: "*.msg" and the NUL still fit.
  char patron[sizeof NETMAIL + 5];
  std::snprintf(patron, sizeof patron, "%s*.msg", NETMAIL);
  std::vector<std::string> hallados = sistema->busca(patron);
  // Read in 64 bits, so that no number present wraps the next one round to a number already taken.
  int64_t mayor = 0;
  for (std::size_t i = 0; i < hallados.size(); ++i) {
    int64_t n = numeromensaje(hallados[i].c_str());
    if (i == 0 || n > mayor) mayor = n;
  }
  if (ultimomensaje > mayor) mayor = ultimomensaje;
  int64_t siguiente = mayor < INT64_MAX ? mayor + 1 : mayor;
  std::snprintf(destino, static_cast<std::size_t>(capacidad), "%s%lld.msg", NETMAIL, static_cast<long long>(siguiente));
}

// The part of the text before the first `marca`, read as a number; the text moves past the mark.
static int16_t parte(char*& texto, char marca, bool* hallada) {
  char* p = std::strchr(texto, marca);
  *hallada = p != nullptr;
  if (!p) return 0;
  *p = '\0';
  int16_t v = leeentero(texto);
  texto = p + 1;
  return v;
}

void partedireccion(const char* direccion, int16_t* zona, int16_t* red, int16_t* nodo, int16_t* punto) {
  char trabajo[30];
  copiatexto(trabajo, direccion);
  char* resto = trabajo;
  bool dospuntos = false, barra = false, conpunto = false;
  *zona = parte(resto, ':', &dospuntos);
  *red = dospuntos ? parte(resto, '/', &barra) : 0;
  if (!dospuntos || !barra) {
    muestraerror(" Error en Address: %s\r\n", direccion);
    muestraerror(" Formato: zona:net\\nodo[.punto]\r\n\n");
    sistema->termina(CODIGOERROR);
  }
  int16_t n = parte(resto, '.', &conpunto);
  if (conpunto) {
    *nodo = n;
    *punto = leeentero(resto);
  } else {
    *nodo = leeentero(resto);
    *punto = 0;
  }
}

void fechamensaje(char* destino) {
  static const char* const nombresmes[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  fechahora t = sistema->reloj();
  int m = (t.mes >= 1 && t.mes <= 12) ? t.mes - 1 : 0;
  // Each piece is formatted into room for any int, then cut by the field widths of the date format.
  char dia[12], anio[12], hora[24];
  std::snprintf(dia, sizeof dia, "%02d", t.dia);
  std::snprintf(anio, sizeof anio, "%02d", ((t.anio % 100) + 100) % 100);
  std::snprintf(hora, sizeof hora, "%02d:%02d", t.hora, t.minuto);
  std::snprintf(destino, 20, "%2.2s %3.3s %2.2s  %5.5s:00", dia, nombresmes[m], anio, hora);
}

void creamensaje(int tipo) {
  unsigned char cabecera[190] = {};
  nombremensaje(rutamensaje, sizeof rutamensaje);
  // A tosser reads message numbers as 32-bit numbers at most: past them there is no number left.
  int64_t numero = numeromensaje(rutamensaje + std::strlen(NETMAIL));
  if (numero > INT32_MAX) {
    muestraerror("ERROR: Imposible crear mensaje: %s\r\n", rutamensaje);
    sistema->termina(CODIGOERROR);
  }
  int16_t zona, red, nodo, punto;
  partedireccion(DIRECCI, &zona, &red, &nodo, &punto);  // may end the program: no file exists yet

  const char* asunto = tipo == 2   ? "Informe de costes por BBS."
                       : tipo == 3 ? "Informe de costes por meses."
                                   : "Informe de llamadas realizadas.";
  pontexto(cabecera + 0, 36, remitente);
  pontexto(cabecera + 36, 36, SYSOP);  // a longer SYSOP is cut to the 35 characters of the field
  pontexto(cabecera + 72, 72, asunto);
  char fecha[20];
  fechamensaje(fecha);
  pontexto(cabecera + 144, 20, fecha);
  pon16(cabecera + 164, 0);                             // times read
  pon16(cabecera + 166, static_cast<uint16_t>(nodo));  // destination node
  pon16(cabecera + 168, static_cast<uint16_t>(nodo));  // origin node
  pon16(cabecera + 170, 0);                             // cost
  pon16(cabecera + 172, static_cast<uint16_t>(red));   // origin net
  pon16(cabecera + 174, static_cast<uint16_t>(red));   // destination net
  // The eight bytes that follow hold the zones and points in the layout that today's readers of
  // stored messages take; readers of the older layout ignore them.
  pon16(cabecera + 176, static_cast<uint16_t>(zona));   // destination zone
  pon16(cabecera + 178, static_cast<uint16_t>(zona));   // origin zone
  pon16(cabecera + 180, static_cast<uint16_t>(punto));  // destination point
  pon16(cabecera + 182, static_cast<uint16_t>(punto));  // origin point
  pon16(cabecera + 184, 0);                             // reply to
  // Local: written here, so that a tosser exports it; netmail is Private too.
  bool eco = AREA[0] != '\0';
  pon16(cabecera + 186, eco ? 0x0100 : 0x0101);         // attribute
  pon16(cabecera + 188, 0);                             // next reply

  fmensaje = abreflujo(rutamensaje, "m");
  if (!fmensaje) {
    muestraerror("ERROR: Imposible crear mensaje: %s\r\n", rutamensaje);
    sistema->termina(CODIGOERROR);
  }
  ultimomensaje = numero;
  // The header goes out raw: node 10 must stay the byte 0x0A, not turn into CR LF.
  escribebytes(fmensaje, cabecera, sizeof cabecera);
  if (eco) imprimeflujo(fmensaje, "AREA: %s\n", AREA);
  // The text is code page 437: a gateway to another character set converts it instead of guessing.
  imprimeflujo(fmensaje, "%cCHRS: CP437 2\n", 1);
  if (!eco) imprimeflujo(fmensaje, "%cINTL %d:%d/%d %d:%d/%d\n", 1, zona, red, nodo, zona, red, nodo);
  if (punto != 0) imprimeflujo(fmensaje, "%cTOPT %d\n%cFMPT %d\n", 1, punto, 1, punto);
}

void reiniciamensaje() {
  fmensaje = nullptr;
  rutamensaje[0] = '\0';
  ultimomensaje = 0;
}
