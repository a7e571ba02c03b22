// DOS names on Linux on any text: the name resolved against a small folder tree whose names differ
// in case, and DOS patterns matched against names. A resolved name keeps every component of what was
// asked, equal but for case, takes an existing one where there is one, and the exact name first; a
// pattern matches as a plain reference matcher says, in time that does not grow beyond reason.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/comunes.h"
#include "platform/linux.h"

namespace {
std::string raiz;

void haz(const std::string& ruta, bool carpeta) {
  std::string completa = raiz + "/" + ruta;
  if (carpeta) {
    ::mkdir(completa.c_str(), 0755);
  } else if (std::FILE* f = std::fopen(completa.c_str(), "w")) {
    std::fclose(f);
  }
}

bool igualsincaso(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (mayuscula(static_cast<unsigned char>(a[i])) != mayuscula(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::vector<std::string> partes(const std::string& ruta) {
  std::vector<std::string> v(1);
  for (char c : ruta) {
    if (c == '/' || c == '\\')
      v.emplace_back();
    else
      v.back() += c;
  }
  return v;
}

// '*' any run of characters, '?' any one, other characters equal but for case: by table, row by row.
bool coincidemodelo(const std::string& patron, const std::string& nombre) {
  std::vector<char> fila(nombre.size() + 1, 0), siguiente(nombre.size() + 1);
  fila[0] = 1;
  for (char c : patron) {
    std::fill(siguiente.begin(), siguiente.end(), 0);
    for (std::size_t j = 0; j <= nombre.size(); ++j) {
      if (!fila[j]) continue;
      if (c == '*') {
        for (std::size_t k = j; k <= nombre.size(); ++k) siguiente[k] = 1;
        break;
      }
      if (j < nombre.size() && (c == '?' || mayuscula(static_cast<unsigned char>(c)) ==
                                                 mayuscula(static_cast<unsigned char>(nombre[j]))))
        siguiente[j + 1] = 1;
    }
    fila.swap(siguiente);
  }
  return fila[nombre.size()];
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char plantilla[] = "/tmp/nivaro-fuzz-nombres-XXXXXX";
  if (!::mkdtemp(plantilla)) std::abort();
  raiz = plantilla;
  for (const char* c : {"Mail", "MAIL", "mail.old", "Mail/net", "MAIL/Net", "otro"}) haz(c, true);
  for (const char* f : {"fd.log", "FD.LOG", "Fd.Log.1", "Mail/1.msg", "Mail/2.MSG", "MAIL/Net/x", "otro/a b"})
    haz(f, false);
  std::atexit([] { std::system(("rm -rf '" + raiz + "'").c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  std::string texto(reinterpret_cast<const char*>(datos), n);
  if (texto.find('\0') != std::string::npos) return 0;  // names are texts
  // The first line is a name below the tree, the second a pattern, the third a name for it.
  std::vector<std::string> lineas(1);
  for (char c : texto) {
    if (c == '\n')
      lineas.emplace_back();
    else
      lineas.back() += c;
  }
  lineas.resize(3);
  if (lineas[0].size() > 200 || lineas[0].find("..") != std::string::npos) return 0;  // stays in the tree

  std::string pedido = raiz + "/" + lineas[0];
  std::string hallado = resuelvenombre(pedido.c_str());
  std::vector<std::string> a = partes(pedido), b = partes(hallado);
  if (a.size() != b.size()) std::abort();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!igualsincaso(a[i], b[i])) std::abort();
  std::string comobarras = pedido;
  for (char& c : comobarras)
    if (c == '\\') c = '/';
  struct stat st;
  if (::lstat(comobarras.c_str(), &st) == 0 && hallado != comobarras) std::abort();  // the exact name first

  if (lineas[1].size() <= 100 && lineas[2].size() <= 100 &&
      coincidepatron(lineas[1].c_str(), lineas[2].c_str()) != coincidemodelo(lineas[1], lineas[2]))
    std::abort();
  return 0;
}
