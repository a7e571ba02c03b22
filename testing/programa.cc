/*
 * Gives a test a throwaway folder, whole-file reads and writes in binary, and a way to run the
 * program under test as a child process. ejecutanivaro sends the child's stdout and stderr to two
 * files in the run folder, polls until it ends or the deadline passes, then reads both files back
 * with leefichero and deletes them. Failures to start, wait or finish in time are reported as
 * nonfatal test failures, so the caller still gets a resultado.
 */
#include "testing/programa.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

carpetaprueba::carpetaprueba() {
  const char* tmp = std::getenv("TMPDIR");
  std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/nivaro-prueba-XXXXXX";
  // mkdtemp overwrites the six X in place, so plantilla holds the real name only after it
  // succeeds.
  if (::mkdtemp(plantilla.data())) ruta = plantilla;
}

enlacarpeta::enlacarpeta(const std::string& carpeta) : antes(std::filesystem::current_path().string()) {
  std::filesystem::current_path(carpeta);
}

enlacarpeta::~enlacarpeta() {
  // The error_code overload keeps the destructor from throwing when the old folder is gone.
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
  // An int keeps byte 0xFF (255) apart from EOF, which is negative.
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

resultado ejecutanivaro(const std::string& carpeta, const std::vector<std::string>& argumentos, int plazo) {
  const char* bin = std::getenv("NIVARO_BIN");
  std::string programa = bin ? bin : "nivaro";
  std::string fsal = carpeta + "/.stdout", ferr = carpeta + "/.stderr";
  pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << programa;
    return resultado{-1, "", ""};
  }
  if (pid == 0) {
    // Only the child changes folder, so a relative NIVARO_BIN is looked up from carpeta; a failed
    // setup or execv shows as exit code 127.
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
  // Waited for in short steps, so that a program that hangs is killed at the deadline.
  int estado = 0;
  bool acabado = false;
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(plazo);
  for (;;) {
    pid_t hecho = ::waitpid(pid, &estado, WNOHANG);
    if (hecho == pid) {
      acabado = true;
      break;
    }
    if (hecho < 0 && errno != EINTR) {
      ADD_FAILURE() << "cannot wait for " << programa;
      break;
    }
    if (std::chrono::steady_clock::now() >= limite) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &estado, 0);
      ADD_FAILURE() << programa << " still ran after " << plazo << " s and was killed";
      break;
    }
    ::usleep(1000);
  }
  // An exit with 3 gives 3; a death by signal gives -1, as does a deadline kill, where acabado
  // stays false.
  resultado r{acabado && WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, leefichero(fsal), leefichero(ferr)};
  ::unlink(fsal.c_str());
  ::unlink(ferr.c_str());
  return r;
}
