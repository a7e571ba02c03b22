#include <fcntl.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/flujo.h"
#include "platform/linux.h"
#include "testing/programa.h"

TEST(resuelvenombre, MatchesComponentsWithoutRegardToCase) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ::mkdir((d + "/Mail").c_str(), 0755);
  escribefichero(d + "/Mail/fd.log", "x");
  escribefichero(d + "/Mail/FD.LOG.old", "x");
  EXPECT_EQ(d + "/Mail/fd.log", resuelvenombre((d + "\\MAIL\\FD.LOG").c_str()));
  EXPECT_EQ(d + "/Mail/fd.log", resuelvenombre((d + "/Mail/fd.log").c_str()));
  // A new file keeps its name as written, inside the folder that was found.
  EXPECT_EQ(d + "/Mail/NUEVO.MSG", resuelvenombre((d + "\\mail\\NUEVO.MSG").c_str()));
  EXPECT_EQ(d + "/NADA/X", resuelvenombre((d + "/NADA/X").c_str()));
}

TEST(resuelvenombre, ExactNameComesFirst) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  escribefichero(d + "/nivaro.cfg", "a");
  escribefichero(d + "/NIVARO.CFG", "b");
  EXPECT_EQ(d + "/NIVARO.CFG", resuelvenombre((d + "/NIVARO.CFG").c_str()));
  EXPECT_EQ(d + "/nivaro.cfg", resuelvenombre((d + "/nivaro.cfg").c_str()));
}

TEST(doslinux, SearchFindsOrdinaryFilesByPattern) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  for (const char* n : {"1.msg", "2.MSG", ".3.msg", "readme.txt"}) escribefichero(d + "/" + n, "");
  ::mkdir((d + "/4.msg").c_str(), 0755);
  doslinux s;
  auto hallados = s.busca((d + "\\*.msg").c_str());
  std::sort(hallados.begin(), hallados.end());
  EXPECT_EQ((std::vector<std::string>{"1.msg", "2.MSG"}), hallados);
  EXPECT_TRUE(s.busca((d + "/nada/*.msg").c_str()).empty());
}

TEST(coincidepatron, StarsQuestionMarksAndCase) {
  struct {
    const char* patron;
    const char* nombre;
    bool coincide;
  } casos[] = {
      {"*.msg", "12.MSG", true},   {"*.msg", ".msg", true},       {"*.msg", "12.msg.bak", false},
      {"?.msg", "1.msg", true},    {"?.msg", "12.msg", false},    {"*", "", true},
      {"", "", true},              {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYbZ", false},
      {"**?", "x", true},          {"*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : casos) EXPECT_EQ(c.coincide, coincidepatron(c.patron, c.nombre)) << c.patron << " " << c.nombre;
}

// A file written on Linux: blocks of every size in order, under its name once the run completes.
TEST(doslinux, WrittenFileHoldsEveryBlockInOrder) {
  doslinux real;
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  std::string esperado;
  int h = real.abre((d + "/GRANDE.TXT").c_str(), modofichero::escritura);
  ASSERT_GE(h, 0);
  for (int i = 0; i < 300; ++i) {
    std::string trozo(static_cast<std::size_t>((i * 7919) % 150000), static_cast<char>('a' + i % 26));
    esperado += trozo;
    ASSERT_EQ(static_cast<long>(trozo.size()), real.graba(h, trozo.data(), trozo.size()));
  }
  EXPECT_EQ(0, real.cierra(h));
  fallofinal fallo;
  EXPECT_EQ(0, real.confirma(&fallo));
  EXPECT_EQ(esperado, leefichero(d + "/GRANDE.TXT"));
}

// A read that would wait tells the screen first; one that has its bytes, or the end, does not.
TEST(doslinux, AReadThatWouldWaitLetsTheScreenCatchUpFirst) {
  struct cuentaesperas : presentador {
    int esperas = 0;
    void salida(const char*, clasetexto) override {}
    void antesdeesperar() override { ++esperas; }
  } vista;
  carpetaprueba temporal;
  escribefichero(temporal.ruta + "/FD.LOG", "linea\n");
  int tubo[2];
  ASSERT_EQ(0, ::pipe2(tubo, O_NONBLOCK));  // empty, it answers at once instead of waiting
  doslinux real;
  real.vista = &vista;
  char trozo[16];
  EXPECT_EQ(-1, real.lee(tubo[0], trozo, sizeof trozo));
  EXPECT_EQ(1, vista.esperas);
  ASSERT_EQ(3, ::write(tubo[1], "abc", 3));
  EXPECT_EQ(3, real.lee(tubo[0], trozo, sizeof trozo));
  ::close(tubo[1]);
  EXPECT_EQ(0, real.lee(tubo[0], trozo, sizeof trozo));
  ::close(tubo[0]);
  int h = real.abre((temporal.ruta + "/FD.LOG").c_str(), modofichero::lectura);
  ASSERT_GE(h, 0);
  EXPECT_EQ(6, real.lee(h, trozo, sizeof trozo));
  EXPECT_EQ(0, real.lee(h, trozo, sizeof trozo));
  real.cierra(h);
  EXPECT_EQ(1, vista.esperas);
}

// Runs fn in a child process and returns its exit code.
static int enhijo(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(doslinux, FailedWriteIsToldWhenTheFileCloses) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  int codigo = enhijo([&] {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    rlimit limite{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    doslinux real;
    sistema = &real;
    flujo* f = abreflujo((d + "/LLENO.TXT").c_str(), "wb");
    if (!f) return 3;
    std::string trozo(65536, 'x');
    for (int i = 0; i < 4; ++i) escribebytes(f, trozo.data(), trozo.size());
    return cierraflujo(f) == -1 ? 0 : 4;
  });
  EXPECT_EQ(0, codigo);
  EXPECT_FALSE(existefichero(d + "/LLENO.TXT"));  // a file that failed never reached its name
}

// The lock is the node folder's: a run waits while another process holds it, and gives up at the
// limit; once it is let go, the run takes it.
TEST(doslinux, WaitsForTheFolderAndGivesUpAtTheLimit) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  int tomada[2], suelta[2];  // the other run says it holds the folder; it is told to let go
  ASSERT_EQ(0, ::pipe(tomada));
  ASSERT_EQ(0, ::pipe(suelta));
  pid_t otro = ::fork();
  if (otro == 0) {  // another run: holds the folder until told
    int f = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
    ::flock(f, LOCK_EX);
    char c = 'x';
    if (::write(tomada[1], &c, 1) != 1 || ::read(suelta[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(1, ::read(tomada[0], &c, 1));
  int codigo = enhijo([&] {
    if (::chdir(d.c_str()) != 0) return 3;
    static int avisos;
    doslinux s;
    s.esperabloqueo = 1;
    if (s.bloquea([] { ++avisos; })) return 4;
    return avisos == 1 ? 0 : 5;
  });
  EXPECT_EQ(0, codigo);
  ASSERT_EQ(1, ::write(suelta[1], &c, 1));  // the other run ends
  ::waitpid(otro, nullptr, 0);
  codigo = enhijo([&] {
    if (::chdir(d.c_str()) != 0) return 3;
    doslinux s;
    s.esperabloqueo = 1;
    return s.bloquea([] {}) ? 0 : 4;
  });
  EXPECT_EQ(0, codigo);
}
