// testing.h: the test doubles of the seam: an in-memory file system and process, a multitasker
// fake and a presenter that records what it is given. The fixture that puts them in place, with
// everything else the tests share, is in testing/.
#pragma once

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
  // The bytes vouched for as printable ASCII that are not: a plain presenter would pass them on as
  // they are, unconverted.
  std::string noimprimibles;
  void salida(const char* texto, clasetexto clase) override;
  void salidapropia(const char* texto, clasetexto clase, std::size_t propios) override;
};
