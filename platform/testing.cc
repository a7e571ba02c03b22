#include "platform/testing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmdline/cmdline.h"
#include "config/comprueba.h"
#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "log/identifica.h"
#include "log/log.h"
#include "platform/flujo.h"
#include "platform/linux.h"
#include "platform/transaccion.h"
#include "report/informe.h"
#include "report/listabbs.h"
#include "report/mensaje.h"
#include "screen/multitasker.h"
#include "screen/screen.h"

int dosfalso::abre(const char* nombre, modofichero modo) {
  const char* modos[] = {"r", "r", "w", "a", "w"};
  abiertos.push_back(std::string(nombre) + ":" + modos[static_cast<int>(modo)]);
  if (noabre.count(nombre)) return -1;
  bool lee = modo == modofichero::lectura || modo == modofichero::relectura;
  auto it = ficheros.find(nombre);
  if (lee && it == ficheros.end()) return -1;
  if (modo == modofichero::escritura || modo == modofichero::mensaje) ficheros[nombre].clear();
  if (modo == modofichero::agregar) ficheros[nombre];
  int h = siguiente++;
  manejos[h] = manejo{nombre, modo == modofichero::agregar ? ficheros[nombre].size() : 0, !lee};
  return h;
}

int dosfalso::recupera(bool deshacer, std::string* fallo) {
  if (diario < 0) *fallo = falloviejo;
  int r = diario;
  if (deshacer && diario > 0) diario = 0;
  return r;
}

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
  auto falla = fallalectura.find(it->second.nombre);
  if (falla != fallalectura.end()) {
    if (it->second.posicion >= falla->second) return -1;
    n = std::min(n, falla->second - it->second.posicion);
  }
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
    if (nombre.compare(0, carpeta.size(), carpeta) != 0) continue;
    std::string resto = nombre.substr(carpeta.size());
    if (resto.find_first_of("\\/") != std::string::npos || resto.empty() || resto[0] == '.') continue;
    if (coincidepatron(nombres.c_str(), resto.c_str())) hallados.push_back(resto);
  }
  return hallados;
}

void dosfalso::ejecutamanejadores() {
  auto lista = manejadores;
  manejadores.clear();
  for (auto it = lista.rbegin(); it != lista.rend(); ++it) (*it)();
}

void dosfalso::termina(int codigo) {
  ejecutamanejadores();
  throw salidaprueba{codigo};
}

int multitareafalsa::pausas() const {
  int n = 0;
  for (std::size_t i = 0; i + 2 < llamadas.size(); ++i)
    if (llamadas[i] == 0x101A && llamadas[i + 1] == 0x1000 && llamadas[i + 2] == 0x1025) ++n;
  return n;
}

void presentadorprueba::salida(const char* texto, clasetexto clase) {
  (clase == clasetexto::normal ? normal : clase == clasetexto::error ? error : adorno) += texto;
}

entornoprueba::entornoprueba() {
  con.vista = &vista;
  pantalla = &con;
  sistema = &fs;
  tareas = &dv;
  reiniciatodo();
}

entornoprueba::~entornoprueba() {
  cierraflujos();
  pantalla = nullptr;
  sistema = nullptr;
  tareas = nullptr;
}

int entornoprueba::codigosalida(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const salidaprueba& s) {
    return s.codigo;
  }
  fs.ejecutamanejadores();
  return -1;
}

carpetaprueba::carpetaprueba() {
  const char* tmp = std::getenv("TMPDIR");
  std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/nivaro-prueba-XXXXXX";
  if (::mkdtemp(plantilla.data())) ruta = plantilla;
}

enlacarpeta::enlacarpeta(const std::string& carpeta) : antes(std::filesystem::current_path().string()) {
  std::filesystem::current_path(carpeta);
}

enlacarpeta::~enlacarpeta() {
  std::error_code e;
  std::filesystem::current_path(antes, e);
}

carpetaprueba::~carpetaprueba() {
  if (ruta.empty()) return;
  std::error_code e;
  std::filesystem::remove_all(ruta, e);
}

void escribefichero(const std::string& ruta, const std::string& contenido) {
  std::ofstream f(ruta, std::ios::binary);
  f << contenido;
}

std::string leefichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string contenidode(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

bool existefichero(const std::string& ruta) { return ::access(ruta.c_str(), F_OK) == 0; }

std::map<std::string, std::string> fotocarpeta(const std::string& carpeta) {
  std::map<std::string, std::string> f;
  for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta))
    f[e.path().string()] = e.is_regular_file() ? leefichero(e.path().string()) : "/";
  return f;
}

resultado ejecutanivaro(const std::string& carpeta, const std::vector<std::string>& argumentos) {
  const char* bin = std::getenv("NIVARO_BIN");
  std::string programa = bin ? bin : "nivaro";
  std::string fsal = carpeta + "/.stdout", ferr = carpeta + "/.stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(carpeta.c_str()) != 0) ::_exit(127);
    std::FILE* o = std::freopen(fsal.c_str(), "w", stdout);
    std::FILE* e = std::freopen(ferr.c_str(), "w", stderr);
    if (!o || !e) ::_exit(127);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(programa.c_str()));
    for (const auto& a : argumentos) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(programa.c_str(), args.data());
    ::_exit(127);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  resultado r{WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, leefichero(fsal), leefichero(ferr)};
  ::unlink(fsal.c_str());
  ::unlink(ferr.c_str());
  return r;
}

int leeconfigprueba(entornoprueba& e, const std::string& texto) {
  e.fs.ficheros["NIVARO.CFG"] = texto;
  return e.codigosalida([] { leeconfig(); });
}

bbsrec* nodominimo(entornoprueba& e) {
  leeconfigprueba(e,
                  "LOG FD.LOG\n"
                  "PRECIOPASO 10\n"
                  "TARIFAS\n"
                  "A LU-DO 00:00 23:59\n"
                  "+FINTARIFAS\n"
                  "TIPOS\n"
                  "Local 1 60\n"
                  "+FINTIPOS\n"
                  "-Local\n"
                  "Club\n");
  return directorio[0];
}

std::vector<std::string> lineasesperadas(const std::string& contenido) {
  std::string texto;
  for (char c : contenido) {
    if (c == '\x1a') break;
    if (c != '\r' && c != '\0') texto += c;
  }
  std::vector<std::string> lineas;
  std::size_t tomado = std::min<std::size_t>(4096, texto.size());
  std::string buffer = texto.substr(0, tomado);  // what the buffer holds, from its start
  std::size_t posicion = 0;                       // the first byte not handed out yet
  for (;;) {
    std::size_t salto = buffer.find('\n', posicion);
    if (salto != std::string::npos) {
      lineas.push_back(buffer.substr(posicion, salto - posicion));
      posicion = salto + 1;
      continue;
    }
    if (buffer.empty()) break;
    buffer.erase(0, posicion);  // the unfinished line moves to the start
    posicion = 0;
    std::size_t hueco = 4096 - buffer.size();
    if (hueco < 512) {  // cut: everything buffered is one line
      lineas.push_back(buffer);
      posicion = buffer.size();
      continue;
    }
    std::size_t antes = buffer.size();
    std::string nuevo = texto.substr(tomado, hueco / 512 * 512);
    tomado += nuevo.size();
    buffer += nuevo;
    salto = buffer.find('\n', antes);
    posicion = salto != std::string::npos ? salto + 1 : buffer.size();
    if (posicion == 0) break;
    lineas.push_back(buffer.substr(0, salto != std::string::npos ? salto : buffer.size()));
  }
  return lineas;
}

void reiniciatodo() {
  reiniciaconfig();
  reiniciacomprueba();
  reiniciadirectorio();
  reiniciatarifas();
  reiniciacmdline();
  reiniciaidentifica();
  reinicialog();
  reiniciacost();
  reiniciainforme();
  reiniciamensaje();
  reinicialistabbs();
  reiniciatransaccion();
  dvpresente = 0;
  reiniciascreen();
}
