// The command line built from any bytes, one argument between NULs: it fills the options, shows the
// help text asked for with '?' and ends with code 1, or stops with its message and the error code,
// 2; what it keeps fits its setting, upper-cased, and dates are dd/mm/yy.
#include <cstring>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "fuzz/ejecucion.h"
#include "screen/salida.h"

static bool esfecha(const char* f) {
  if (f[0] == '\0') return true;
  if (std::strlen(f) != 8 || f[2] != '/' || f[5] != '/') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (f[i] < '0' || f[i] > '9') return false;
  return true;
}

static bool sinminusculas(const char* t) {
  for (; *t; ++t)
    if (*t >= 'a' && *t <= 'z') return false;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  std::vector<std::string> argumentos = {"nivaro"};
  std::string actual;
  for (size_t i = 0; i < n; ++i) {
    if (datos[i] == '\0') {
      argumentos.push_back(actual);
      actual.clear();
    } else {
      actual += static_cast<char>(datos[i]);
    }
  }
  if (!actual.empty()) argumentos.push_back(actual);
  std::vector<char*> argv;
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);

  entornoprueba e;
  int codigo = ejecutaaislado(e, [&] {
    leeparametros(static_cast<int>(argumentos.size()), argv.data());
    if (!esfecha(fechaini) || !esfecha(fechafin)) fallo("a date option kept is not dd/mm/yy");
    if (std::memchr(filtrobbs, '\0', sizeof filtrobbs) == nullptr || !sinminusculas(filtrobbs))
      fallo("the BBS filter is not upper case within its capacity");
    if (std::memchr(LOG, '\0', sizeof LOG) == nullptr || !sinminusculas(LOG))
      fallo("the log name is not upper case within its capacity");
  });
  // The help text asked for with '?' ends with 1, every error with the error code.
  if (codigo != -1 && codigo != 1 && codigo != CODIGOERROR) fallo("the command line ended with another code");
  if (codigo == CODIGOERROR && e.vista.error.empty()) fallo("the command line stopped without a message");
  if (codigo == 1 && e.vista.normal.empty()) fallo("the command line ended without the help text");
  return 0;
}
