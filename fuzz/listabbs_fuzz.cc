// The work file read back from any bytes, with COSTES set and a call list already in it: the names
// are appended after what the file held and the work file is deleted.
#include <string>

#include "config/config.h"
#include "fuzz/ejecucion.h"
#include "report/listabbs.h"
#include "testing/nodos.h"

static const char previo[] = " 05/09/91  10:00:00  Club Norte                   0         0    1:00    15.00\r\n";
static const char cierre[] = "        -----------------------------------------------------------------\r\n\r\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  entornoprueba e;
  nodominimo(e);  // a directory that the list replaces
  copiatexto(COSTES, "COSTES.TXT");
  e.fs.ficheros["COSTES.TXT"] = previo;
  e.fs.ficheros["NIVARO.DAT"].assign(reinterpret_cast<const char*>(datos), n);
  int codigo = ejecutaaislado(e, [] { listabbs(); });
  if (codigo != -1) fallo("reading back the work file ended the program");
  if (e.fs.ficheros.count("NIVARO.DAT")) fallo("the work file was listed but not deleted");
  const std::string& costes = e.fs.ficheros["COSTES.TXT"];
  if (costes.compare(0, sizeof previo - 1, previo) != 0) fallo("the call list before the names changed");
  if (costes.size() < sizeof cierre - 1 || costes.compare(costes.size() - (sizeof cierre - 1), std::string::npos, cierre) != 0)
    fallo("the list does not end with its closing lines");
  return 0;
}
