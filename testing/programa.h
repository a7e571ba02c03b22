// programa.h: for tests that run the real program (NIVARO_BIN) in a temporary folder, and read and
// write the files it leaves there.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
  int codigo;  // the exit code; -1 when the program did not exit (a signal, or killed at the deadline)
  std::string salida, error;
};
constexpr int PLAZOPROGRAMA = 60;  // seconds a run of the program may take in a test
// Runs the nivaro binary (NIVARO_BIN) in the folder with the arguments, stdout and stderr captured.
// A program still running after `plazo` seconds is killed, and the test fails.
resultado ejecutanivaro(const std::string& carpeta, const std::vector<std::string>& argumentos,
                        int plazo = PLAZOPROGRAMA);
