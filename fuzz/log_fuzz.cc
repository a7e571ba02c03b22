// The whole run on a mailer log of any bytes, with a node that has address patterns, holidays, every
// report, the CSV file and the HTML page, and stored messages. The first byte picks the options of the
// command line, whether the multitasker is present, and files that fail: a full disk under the call
// report, a work file or a month report that cannot be created. The run ends complete, with code 1,
// its files put in place, the unlisted BBS listed and the work file deleted; or stopped, with its
// message and the error code, and nothing of what it wrote put in place.
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fuzz/ejecucion.h"
#include "screen/salida.h"

static const char configuracion[] =
    "DIRECCION 2:341/20.5\n"
    "SYSOP Ana Sysop\n"
    "AREA COSTES.LOCAL\n"
    "NETMAIL MAIL\\\n"
    "COSTES COSTES.TXT\n"
    "COSTE_BBS BBS.TXT\n"
    "COSTE_MES MES.TXT\n"
    "CSV LLAMADAS.CSV\n"
    "HTML COSTES.HTM\n"
    "LOG FD.LOG\n"
    "PRECIOPASO 10\n"
    "IMPUESTO 16\n"
    "IMPUESTO 13 1/1/92\n"  // two changes of IVA in a month: several IVA lines, months of two rates
    "IMPUESTO 16 15/1/92\n"
    "INITCONEXION 5\n"
    "TARIFAS\n"
    "N LU-VI 08:00 13:59\n"
    "P LU-VI 14:00 23:59\n"
    "F FE    00:00 23:59\n"
    "R LU-DO 00:00 23:59\n"
    "+FINTARIFAS\n"
    "TIPOS\n"
    "Local     5  60 120 30 240\n"
    "Nacional 20  30   0 30  60\n"
    "+FINTIPOS\n"
    "FESTIVOS\n"
    "12/91 25\n"
    "1/92 1 6\n"
    "+FINFESTIVOS\n"
    "-Local\n"
    "Club Norte, a\n"
    "Sur BBS\n"
    "1:100/*, b\n"
    "2:341/2?\n"
    "-Nacional\n"
    "Lejana, a\n"
    "100/5\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0) return 0;
  entornoprueba e;
  uint8_t opciones = datos[0];
  e.fs.ficheros["NIVARO.CFG"] = configuracion;
  e.fs.ficheros["FD.LOG"].assign(reinterpret_cast<const char*>(datos + 1), n - 1);
  if (opciones & 0x10) e.dv.respuesta = 0x021A;
  if (opciones & 0x20) e.fs.nograba.insert("COSTES.TXT");
  if (opciones & 0x40) e.fs.noabre.insert("NIVARO.DAT");
  if (opciones & 0x80) e.fs.noabre.insert("MES.TXT");

  std::vector<std::string> argumentos = {"nivaro"};
  if (opciones & 0x01) argumentos.insert(argumentos.end(), {"-Ini", "05/09/91"});
  if (opciones & 0x02) argumentos.insert(argumentos.end(), {"-Fin", "25/12/91"});
  if (opciones & 0x04) argumentos.insert(argumentos.end(), {"-BBS", "club norte"});
  if (opciones & 0x08) argumentos.insert(argumentos.end(), {"-GRP", "a"});
  std::vector<char*> argv;
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);

  bool completa = false;
  int codigo = ejecutaaislado(e, [&] {
    if (nivaro(static_cast<int>(argumentos.size()), argv.data()) != 1) fallo("a complete run returned another code than 1");
    completa = true;
    if (e.fs.ficheros.count("NIVARO.DAT")) fallo("a complete run left the work file behind");
  });
  if (!completa && codigo != CODIGOERROR) fallo("a stopped run ended with another code than the error's");
  if (completa != (e.fs.confirmaciones == 1)) fallo("a run's files were put in place, or not, against its end");
  if (e.fs.descartes != 1) fallo("the end of the run did not remove what it left unfinished");
  if (!completa && e.vista.error.empty()) fallo("the run stopped without a message");
  return 0;
}
