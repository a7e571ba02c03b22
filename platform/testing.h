// testing.h: the test doubles of the three seams and the fixture that puts them in place.
// A test builds one `entornoprueba`, which installs a fresh virtual screen, an in-memory file system
// and a multitasker fake, and puts every module's state back to its start values.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/celdas.h"
#include "platform/platform.h"

struct salidaprueba {  // thrown by the fake termina(), caught by the fixture; never seen by the program
  int codigo;
};

struct dosfalso : dos {
  std::map<std::string, std::string> ficheros;  // name as the program wrote it -> contents
  std::vector<std::string> abiertos;            // every name opened, in order, with its mode
  std::vector<std::string> borrados;
  std::set<std::string> noabre;                 // names that fail to open
  std::set<std::string> nograba;                // names whose writes fail (a full disk)
  std::string error;                            // what went to the standard error stream
  fechahora hora{1994, 3, 3, 9, 41, 37};
  std::vector<void (*)()> manejadores;
  int maximolectura = 0;  // when > 0, no read returns more than this many bytes
  int confirmaciones = 0, descartes = 0;  // what the end of the run did: its files put in place, or not
  bool ocupada = false;   // another run holds the node folder, and never lets it go
  int esperas = 0;        // times the run said it waits for it
  std::map<std::string, std::size_t> fallalectura;  // name -> reads fail once they reach this offset

  int abre(const char* nombre, modofichero modo) override;
  long lee(int manejador, void* destino, std::size_t n) override;
  long graba(int manejador, const void* origen, std::size_t n) override;
  int cierra(int manejador) override;
  int borra(const char* nombre) override;
  std::vector<std::string> busca(const char* patron) override;
  // The files are written where they are named at once; the end of the run only counts.
  int confirma(fallofinal*) override { return ++confirmaciones, 0; }
  void descarta() override { ++descartes; }
  // A commit left by an earlier run: 1 while there is one, -1 when it cannot be undone (falloviejo).
  int diario = 0;
  std::string falloviejo;
  int recupera(bool deshacer, std::string* fallo) override;
  bool bloquea(void (*avisa)()) override;
  fechahora reloj() override { return hora; }
  void errorestandar(const char* texto) override { error += texto; }
  void alsalir(void (*manejador)()) override { manejadores.push_back(manejador); }
  [[noreturn]] void termina(int codigo) override;
  void ejecutamanejadores();  // what the end of the program runs, last registered first
  int abiertosahora() const { return static_cast<int>(manejos.size()); }

 private:
  struct manejo {
    std::string nombre;
    std::size_t posicion;
    bool escribe;
  };
  std::map<int, manejo> manejos;
  int siguiente = 5;
};

struct multitareafalsa : multitarea {
  uint16_t respuesta = 0;       // the version it reports; 0 is "not present"
  std::vector<uint16_t> llamadas;  // AX of every interrupt 15h call, in order
  uint16_t version() override { return respuesta; }
  void interrupcion15(uint16_t ax) override { llamadas.push_back(ax); }
  int pausas() const;  // complete pause sequences seen
};

// Records every formatted output with its kind, as a presenter sees it.
struct presentadorprueba : presentador {
  std::string normal, error, adorno;
  void salida(const char* texto, clasetexto clase) override;
};

struct entornoprueba {
  consolavirtual con;
  dosfalso fs;
  multitareafalsa dv;
  presentadorprueba vista;

  entornoprueba();
  ~entornoprueba();
  // Runs fn as the program would run: returns the code given to termina(), or -1 when fn returned;
  // either way the exit handlers have run.
  int codigosalida(const std::function<void()>& fn);
  std::string fila(int n) const { return con.fila(n); }
};

// Puts the state of every module back to what it is when the program starts.
void reiniciatodo();

// Reads the text as NIVARO.CFG of the fake file system: the exit code, or -1 when all of it was taken.
int leeconfigprueba(entornoprueba& e, const std::string& texto);
struct bbsrec;
// A node with the log FD.LOG, steps at 10, one band for every day and time, the call type Local (fixed
// charge 1, steps of 60 seconds) and its one BBS Club, whose entry it returns.
bbsrec* nodominimo(entornoprueba& e);

// The lines that the line reader hands out for a file: text mode applied to the whole file first
// (CR and NUL dropped, nothing from a Ctrl-Z on), then a buffer of 4096 bytes refilled in whole
// multiples of 512, one plain step after another, as the reader is meant to behave.
std::vector<std::string> lineasesperadas(const std::string& contenido);

// Helpers for tests that run the real program in a temporary folder.
// A new empty folder under $TMPDIR (or /tmp), removed with all it holds when the test ends, pass or fail.
struct carpetaprueba {
  carpetaprueba();
  ~carpetaprueba();
  carpetaprueba(const carpetaprueba&) = delete;
  carpetaprueba& operator=(const carpetaprueba&) = delete;
  std::string ruta;  // empty when no folder could be made
};
// The folder made the current one while it lives: the node folder of the run's commit, where its
// journal goes, so that tests that run at once do not share one.
struct enlacarpeta {
  explicit enlacarpeta(const std::string& carpeta);
  ~enlacarpeta();
  enlacarpeta(const enlacarpeta&) = delete;
  enlacarpeta& operator=(const enlacarpeta&) = delete;
  std::string antes;
};
void escribefichero(const std::string& ruta, const std::string& contenido);
std::string leefichero(const std::string& ruta);           // empty when missing
std::string contenidode(std::FILE* f);                     // all a stream written by the test holds
bool existefichero(const std::string& ruta);
// Every file and folder below the folder, by its path, with the contents of each file ("/" for a
// folder): what a run that writes nothing must leave as it found it.
std::map<std::string, std::string> fotocarpeta(const std::string& carpeta);
struct resultado {
  int codigo;
  std::string salida, error;
};
// Runs the nivaro binary (NIVARO_BIN) in the folder with the arguments, stdout and stderr captured.
resultado ejecutanivaro(const std::string& carpeta, const std::vector<std::string>& argumentos);
