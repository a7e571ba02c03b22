#include "report/datos.h"

#include <string>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "platform/comunes.h"
#include "platform/flujo.h"
#include "platform/platform.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/informe.h"
#include "screen/salida.h"

bool condatos;

static bool abiertos;         // abredatos has run
static flujo* fcsv;           // the CSV file while the run writes it
static flujo* fhtml;          // the HTML page, written whole at the end
static std::string filadatos;  // one row at a time; its room stays for the next

void reiniciadatos() {
  condatos = abiertos = false;
  fcsv = fhtml = nullptr;
  filadatos.clear();
  reiniciahtml();
}

bool fechanumeros(const char* fecha, int* dia, int* mes, int* anio) {
  if (!(esdigito(fecha[0]) || fecha[0] == ' ') || !esdigito(fecha[1]) || fecha[2] != '/' || !esdigito(fecha[3]) ||
      !esdigito(fecha[4]) || fecha[5] != '/' || !esdigito(fecha[6]) || !esdigito(fecha[7]) || fecha[8] != '\0')
    return false;
  *dia = (fecha[0] == ' ' ? 0 : fecha[0] - '0') * 10 + (fecha[1] - '0');
  *mes = (fecha[3] - '0') * 10 + (fecha[4] - '0');
  *anio = aniocompleto((fecha[6] - '0') * 10 + (fecha[7] - '0'));
  return *dia >= 1 && *dia <= 31 && *mes >= 1 && *mes <= 12;
}

// Binary streams: the rows carry their own CR LF, and the page is UTF-8 as it stands.
static flujo* creadatos(const char* nombre) {
  flujo* f = abreflujo(nombre, "wb");
  if (!f) {
    muestraerror("ERROR: Imposible crear fichero %s\r\n", nombre);
    sistema->termina(CODIGOERROR);
  }
  return f;
}

// Two names of files of the run that the file seam finds as one file: letter case aside, '\' as '/'.
static bool mismofichero(const char* a, const char* b) {
  auto normal = [](char c) {
    unsigned char u = mayuscula(static_cast<unsigned char>(c));
    return u == '\\' ? static_cast<unsigned char>('/') : u;
  };
  for (; *a && *b; ++a, ++b)
    if (normal(*a) != normal(*b)) return false;
  return *a == *b;
}

// The CSV file or the page under the name of another file of the run would take its place when the
// run completes: the log, the configuration or a report would be lost. Such a run stops first.
static void compruebanombre(const char* clave, const char* nombre) {
  const struct {
    const char* clave;
    const char* nombre;
  } otros[] = {{"LOG", LOG},       {"COSTES", COSTES}, {"COSTE_BBS", COSTE_BBS},   {"COSTE_MES", COSTE_MES},
               {"CSV", CSV},       {"HTML", HTML},     {"NIVARO.CFG", "NIVARO.CFG"}, {"NIVARO.DAT", "NIVARO.DAT"}};
  for (const auto& o : otros) {
    if (o.nombre == nombre || o.nombre[0] == '\0' || !mismofichero(nombre, o.nombre)) continue;
    muestraerror("ERROR: %s y %s son el mismo fichero: %s\r\n", clave, o.clave, nombre);
    sistema->termina(CODIGOERROR);
  }
}

void abredatos() {
  if (abiertos) return;
  abiertos = true;
  if (solopantalla) return;
  if (CSV[0] != '\0') compruebanombre("CSV", CSV);
  if (HTML[0] != '\0') compruebanombre("HTML", HTML);
  if (CSV[0] != '\0') {
    fcsv = creadatos(CSV);
    escribeflujo(fcsv, cabeceracsv);
  }
  if (HTML[0] != '\0') fhtml = creadatos(HTML);
  condatos = fcsv || fhtml;
}

void anotadatos(const llamadadatos& ll) {
  if (fcsv) {
    filadatos.clear();
    filacsv(filadatos, ll);
    escribebytes(fcsv, filadatos.data(), filadatos.size());
  }
  if (fhtml) acumulahtml(ll);
}

void cierradatos() {
  abredatos();  // a run without calls still has its header row and its page
  condatos = false;
  // Each stream is let go before it is closed: a failed close ends the program, and the end of the
  // program must not meet it again.
  if (flujo* f = fcsv) {
    fcsv = nullptr;
    cierrainforme(f, CSV);
  }
  if (flujo* f = fhtml) {
    fhtml = nullptr;
    escribehtml(f);
    cierrainforme(f, HTML);
  }
}
