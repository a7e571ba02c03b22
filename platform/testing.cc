/*
 * Fakes for tests: a file system held in memory, with switches that make its calls fail, a count
 * over recorded multitasker calls, and a presenter that gathers text by class. Opening a file
 * yields a handle that keeps name, position and direction, and reads and writes find the contents
 * by that name. Ending the program becomes an exception that the test can catch.
 */
#include "platform/testing.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/linux.h"

int dosfalso::abre(const char* nombre, modofichero modo) {
  // Indexed by the value of modo, so the letters must follow the order of modofichero.
  const char* modos[] = {"r", "r", "w", "a", "w"};
  // Noted before any check, so failed opens are in the list too.
  abiertos.push_back(std::string(nombre) + ":" + modos[static_cast<int>(modo)]);
  if (noabre.count(nombre)) return -1;
  bool lee = modo == modofichero::lectura || modo == modofichero::relectura;
  auto it = ficheros.find(nombre);
  if (lee && it == ficheros.end()) return -1;
  if (modo == modofichero::escritura || modo == modofichero::mensaje) ficheros[nombre].clear();
  // Creates the file if it is missing and leaves existing contents alone.
  if (modo == modofichero::agregar) ficheros[nombre];
  int h = siguiente++;
  manejos[h] = manejo{nombre, modo == modofichero::agregar ? ficheros[nombre].size() : 0, !lee};
  return h;
}

// Returns the state found, not the one left: undoing a positive diario gives that number once and
// 0 on the next call. A negative one stays and fills in fallo.
int dosfalso::recupera(bool deshacer, std::string* fallo) {
  if (diario < 0) *fallo = falloviejo;
  int r = diario;
  if (deshacer && diario > 0) diario = 0;
  return r;
}

// Does not wait for the lock: when it is taken, avisa is called once and the answer is false.
bool dosfalso::bloquea(void (*avisa)()) {
  if (!ocupada) return true;
  ++esperas;
  avisa();
  return false;
}

long dosfalso::lee(int manejador, void* destino, std::size_t n) {
  auto it = manejos.find(manejador);
  if (it == manejos.end() || it->second.escribe) return -1;
  const std::string& datos = ficheros[it->second.nombre];
  // Reading fails from a set position on: with the limit at 10, a read of 5 at position 8 gives 2
  // bytes and the next one -1.
  auto falla = fallalectura.find(it->second.nombre);
  if (falla != fallalectura.end()) {
    if (it->second.posicion >= falla->second) return -1;
    n = std::min(n, falla->second - it->second.posicion);
  }
  // The inner min keeps the unsigned subtraction from wrapping if the file was emptied while this
  // handle stood further on.
  std::size_t quedan = datos.size() - std::min(datos.size(), it->second.posicion);
  if (maximolectura > 0) n = std::min(n, static_cast<std::size_t>(maximolectura));
  n = std::min(n, quedan);
  std::memcpy(destino, datos.data() + it->second.posicion, n);
  it->second.posicion += n;
  return static_cast<long>(n);
}

long dosfalso::graba(int manejador, const void* origen, std::size_t n) {
  auto it = manejos.find(manejador);
  if (it == manejos.end() || !it->second.escribe) return -1;
  if (nograba.count(it->second.nombre)) return -1;
  std::string& datos = ficheros[it->second.nombre];
  datos.append(static_cast<const char*>(origen), n);
  it->second.posicion = datos.size();
  return static_cast<long>(n);
}

int dosfalso::cierra(int manejador) { return manejos.erase(manejador) ? 0 : -1; }

int dosfalso::borra(const char* nombre) {
  borrados.emplace_back(nombre);
  return ficheros.erase(nombre) ? 0 : -1;
}

std::vector<std::string> dosfalso::busca(const char* patron) {
  std::string p(patron);
  std::size_t barra = p.find_last_of("\\/");
  std::string carpeta = barra == std::string::npos ? "" : p.substr(0, barra + 1);
  std::string nombres = barra == std::string::npos ? p : p.substr(barra + 1);
  std::vector<std::string> hallados;
  for (const auto& [nombre, contenido] : ficheros) {
    // Only names directly in the pattern's folder count: those in deeper folders or starting with
    // a dot are passed over, and the folder is cut from the result.
    if (nombre.compare(0, carpeta.size(), carpeta) != 0) continue;
    std::string resto = nombre.substr(carpeta.size());
    if (resto.find_first_of("\\/") != std::string::npos || resto.empty() || resto[0] == '.') continue;
    if (coincidepatron(nombres.c_str(), resto.c_str())) hallados.push_back(resto);
  }
  return hallados;
}

void dosfalso::ejecutamanejadores() {
  // The list is emptied before the handlers run, last one first, so a handler that ends the
  // program again does not start them over.
  auto lista = manejadores;
  manejadores.clear();
  for (auto it = lista.rbegin(); it != lista.rend(); ++it) (*it)();
}

void dosfalso::termina(int codigo) {
  ejecutamanejadores();
  // Like the real call, this does not return to its caller.
  throw salidaprueba{codigo};
}

int multitareafalsa::pausas() const {
  int n = 0;
  // Written as i + 2 because size() - 2 would wrap round with fewer than two calls.
  for (std::size_t i = 0; i + 2 < llamadas.size(); ++i)
    if (llamadas[i] == 0x101A && llamadas[i + 1] == 0x1000 && llamadas[i + 2] == 0x1025) ++n;
  return n;
}

void presentadorprueba::salida(const char* texto, clasetexto clase) {
  (clase == clasetexto::normal ? normal : clase == clasetexto::error ? error : adorno) += texto;
}

void presentadorprueba::salidapropia(const char* texto, clasetexto clase, std::size_t propios) {
  // Only the first propios bytes are checked, so texto must hold at least that many; the whole
  // text is then stored as usual.
  for (std::size_t i = 0; i < propios; ++i)
    if (!imprimible(static_cast<unsigned char>(texto[i]))) noimprimibles += texto[i];
  salida(texto, clase);
}
