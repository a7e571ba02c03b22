#include "platform/transaccion.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/linux.h"
#include "testing/programa.h"

namespace {

// The names in a folder, dot-files (where temporaries live) included.
std::set<std::string> nombres(const std::string& carpeta) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) n.insert(e.path().filename().string());
  return n;
}

long escribe(doslinux& s, int h, const std::string& texto) { return s.graba(h, texto.data(), texto.size()); }

// A file written through the Linux layer, closed: its handle's bytes are the text.
void escribeentero(doslinux& s, const std::string& nombre, modofichero modo, const std::string& texto) {
  int h = s.abre(nombre.c_str(), modo);
  ASSERT_GE(h, 0) << nombre;
  ASSERT_EQ(static_cast<long>(texto.size()), escribe(s, h, texto));
  ASSERT_EQ(0, s.cierra(h));
}

std::string relee(doslinux& s, const std::string& nombre) {
  int h = s.abre(nombre.c_str(), modofichero::relectura);
  if (h < 0) return "<ninguno>";
  std::string t;
  char b[256];
  for (long n; (n = s.lee(h, b, sizeof b)) > 0;) t.append(b, static_cast<std::size_t>(n));
  s.cierra(h);
  return t;
}

}  // namespace

// Nothing of a run is seen under its final names before it completes, then all of it is: reports
// replace the old ones, a deleted work file goes, a report appended to starts from the old one.
TEST(transaccion, ReportsReachTheirNamesOnlyWhenTheRunCompletes) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  escribefichero(d + "/COSTES.TXT", "viejo\r\n");
  escribefichero(d + "/NIVARO.DAT", "lista vieja\n");
  escribefichero(d + "/LISTA.TXT", "principio\r\n");
  ::chmod((d + "/COSTES.TXT").c_str(), 0600);
  doslinux s;
  escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
  escribeentero(s, d + "\\nuevo.txt", modofichero::escritura, "otro\r\n");
  escribeentero(s, d + "/LISTA.TXT", modofichero::agregar, "y el final\r\n");
  escribeentero(s, d + "/COSTES.TXT", modofichero::agregar, "mas\r\n");  // appended to this run's text
  s.borra((d + "/NIVARO.DAT").c_str());
  EXPECT_EQ("<ninguno>", relee(s, d + "/NIVARO.DAT"));  // deleted, as far as the run reads it back
  EXPECT_EQ("nuevo\r\nmas\r\n", relee(s, d + "/COSTES.TXT"));
  // Meanwhile the folder shows the old files, and temporaries that are hidden and end in ".tmp".
  EXPECT_EQ("viejo\r\n", leefichero(d + "/COSTES.TXT"));
  EXPECT_TRUE(existefichero(d + "/NIVARO.DAT"));
  EXPECT_FALSE(existefichero(d + "/nuevo.txt"));
  for (const std::string& n : nombres(d)) {
    if (n[0] != '.') continue;
    EXPECT_EQ(".tmp", n.substr(n.size() - 4)) << n;
  }

  fallofinal fallo;
  ASSERT_EQ(0, s.confirma(&fallo));
  EXPECT_EQ((std::set<std::string>{"COSTES.TXT", "LISTA.TXT", "nuevo.txt"}), nombres(d));
  EXPECT_EQ("nuevo\r\nmas\r\n", leefichero(d + "/COSTES.TXT"));
  EXPECT_EQ("principio\r\ny el final\r\n", leefichero(d + "/LISTA.TXT"));
  EXPECT_EQ("otro\r\n", leefichero(d + "/nuevo.txt"));
  struct stat st;
  ASSERT_EQ(0, ::stat((d + "/COSTES.TXT").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);  // a report kept private stays private
}

TEST(transaccion, ARunThatDoesNotCompleteLeavesTheFolderAsItWas) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  ::mkdir((d + "/MAIL").c_str(), 0755);
  escribefichero(d + "/COSTES.TXT", "viejo\r\n");
  doslinux s;
  escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
  escribeentero(s, d + "/MAIL/1.msg", modofichero::mensaje, "mensaje");
  int abierto = s.abre((d + "/BBS.TXT").c_str(), modofichero::escritura);  // left open, as a stop leaves it
  ASSERT_GE(abierto, 0);
  s.descarta();
  s.cierra(abierto);
  EXPECT_EQ((std::set<std::string>{"COSTES.TXT", "MAIL"}), nombres(d));
  EXPECT_TRUE(nombres(d + "/MAIL").empty());
  EXPECT_EQ("viejo\r\n", leefichero(d + "/COSTES.TXT"));
}

// A link at a final name is replaced, never written through; a link is never read back.
TEST(transaccion, SymbolicLinksAreReplacedNotFollowed) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  ::mkdir((d + "/MAIL").c_str(), 0755);
  escribefichero(d + "/secreto", "no se toca\n");
  for (const char* n : {"COSTES.TXT", "NIVARO.DAT", "MAIL/1.msg"})
    ASSERT_EQ(0, ::symlink((d + "/secreto").c_str(), (d + "/" + n).c_str()));
  ASSERT_EQ(0, ::symlink((d + "/nohay").c_str(), (d + "/BBS.TXT").c_str()));  // dangling
  doslinux s;
  EXPECT_EQ("<ninguno>", relee(s, d + "/NIVARO.DAT"));
  escribeentero(s, d + "/COSTES.TXT", modofichero::agregar, "lista\r\n");  // the link counts as no file
  escribeentero(s, d + "/BBS.TXT", modofichero::escritura, "bbs\r\n");
  escribeentero(s, d + "/MAIL/1.msg", modofichero::mensaje, "mensaje");
  fallofinal fallo;
  ASSERT_EQ(0, s.confirma(&fallo));
  EXPECT_EQ("no se toca\n", leefichero(d + "/secreto"));
  EXPECT_FALSE(existefichero(d + "/nohay"));
  EXPECT_EQ("lista\r\n", leefichero(d + "/COSTES.TXT"));
  EXPECT_EQ("bbs\r\n", leefichero(d + "/BBS.TXT"));
  for (const char* n : {"COSTES.TXT", "BBS.TXT"}) {
    struct stat st;
    ASSERT_EQ(0, ::lstat((d + "/" + n).c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode)) << n;
  }
  EXPECT_EQ("mensaje", leefichero(d + "/MAIL/2.msg"));  // the link at 1.msg is another's file
}

// Each message takes the number free when the run completes, in the order the run began them; a
// number another program took meanwhile is passed over, and no file is ever replaced.
TEST(transaccion, MessagesTakeTheNextFreeNumberWhenTheRunCompletes) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  ::mkdir((d + "/MAIL").c_str(), 0755);
  escribefichero(d + "/MAIL/3.msg", "tres");
  doslinux s;
  escribeentero(s, d + "\\MAIL\\4.msg", modofichero::mensaje, "primero");
  escribeentero(s, d + "\\MAIL\\5.msg", modofichero::mensaje, "segundo");
  escribefichero(d + "/MAIL/4.msg", "del tosser");  // taken meanwhile
  escribefichero(d + "/MAIL/6.msg", "del editor");
  fallofinal fallo;
  ASSERT_EQ(0, s.confirma(&fallo));
  EXPECT_EQ((std::set<std::string>{"3.msg", "4.msg", "6.msg", "7.msg", "8.msg"}), nombres(d + "/MAIL"));
  EXPECT_EQ("del tosser", leefichero(d + "/MAIL/4.msg"));
  EXPECT_EQ("primero", leefichero(d + "/MAIL/7.msg"));
  EXPECT_EQ("segundo", leefichero(d + "/MAIL/8.msg"));
}

TEST(transaccion, NoMessageNumberPastTheLargest) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  ::mkdir((d + "/MAIL").c_str(), 0755);
  escribefichero(d + "/COSTES.TXT", "viejo\r\n");
  doslinux s;
  escribeentero(s, d + "/MAIL/1.msg", modofichero::mensaje, "mensaje");
  escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
  escribefichero(d + "/MAIL/2147483647.msg", "el ultimo");
  fallofinal fallo;
  EXPECT_EQ(-1, s.confirma(&fallo));
  EXPECT_TRUE(fallo.mensaje);
  EXPECT_EQ(d + "/MAIL/2147483648.msg", fallo.nombre);  // as the program names the message
  s.descarta();
  EXPECT_EQ((std::set<std::string>{"2147483647.msg"}), nombres(d + "/MAIL"));
  EXPECT_EQ("viejo\r\n", leefichero(d + "/COSTES.TXT"));  // messages go first: the reports wait
  EXPECT_EQ((std::set<std::string>{"COSTES.TXT", "MAIL"}), nombres(d));
}

// A killed run leaves its temporaries; the next run in that folder removes them, but never one that
// a process holds, whatever its host or PID namespace, and never an old file kept for an undo.
TEST(transaccion, TemporariesNobodyHoldsGoHeldOnesStay) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  const std::string suelto = ".nivaro-otrohost-" + std::to_string(::getpid()) + "-00ff.tmp";
  const std::string antiguo = ".nivaro-1-1.tmp";  // as older runs named them
  const std::string tenido = ".nivaro-otrohost-1-abcd.tmp";
  const std::string viejo = ".nivaro-otrohost-1-abcd.old";
  for (const std::string& n : {suelto, antiguo, tenido, viejo}) escribefichero(d + "/" + n, "x");
  escribefichero(d + "/.nivaro-notas", "z");  // not a temporary's name
  int cerrojo = ::open((d + "/" + tenido).c_str(), O_RDONLY);  // a live run in another namespace
  ASSERT_GE(cerrojo, 0);
  ASSERT_EQ(0, ::flock(cerrojo, LOCK_EX));
  doslinux s;
  escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
  fallofinal fallo;
  ASSERT_EQ(0, s.confirma(&fallo));
  ::close(cerrojo);
  EXPECT_EQ((std::set<std::string>{"COSTES.TXT", tenido, viejo, ".nivaro-notas"}), nombres(d));
}

// Names taken already by planted files are passed over; each temporary of the run is held.
TEST(transaccion, TemporariesAreUniqueAndHeld) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  doslinux s;
  std::vector<int> abiertos;
  for (int i = 0; i < 70; ++i) {  // more than a fixed table would hold
    int h = s.abre((d + "/F" + std::to_string(i) + ".TXT").c_str(), modofichero::escritura);
    ASSERT_GE(h, 0);
    abiertos.push_back(h);
  }
  int tomados = 0;
  for (const std::string& n : nombres(d)) {
    ASSERT_EQ(".tmp", n.substr(n.size() - 4)) << n;
    int fd = ::open((d + "/" + n).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ++tomados;
    ::close(fd);
  }
  EXPECT_EQ(70, tomados);
  EXPECT_EQ(70u, nombres(d).size());
  for (int h : abiertos) s.cierra(h);
  s.descarta();
  EXPECT_TRUE(nombres(d).empty());
}

TEST(transaccion, DevicesAreWrittenDirectly) {
  doslinux s;
  int h = s.abre("/dev/null", modofichero::escritura);
  ASSERT_GE(h, 0);
  EXPECT_EQ(3, escribe(s, h, "abc"));
  EXPECT_EQ(0, s.cierra(h));
  fallofinal fallo;
  EXPECT_EQ(0, s.confirma(&fallo));
  struct stat st;
  ASSERT_EQ(0, ::stat("/dev/null", &st));
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A FIFO or a terminal that stands at the name is written directly, a FIFO that nobody reads is an
// error at once, any other file that is not an ordinary one cannot be written, and a link to any of
// them is replaced, never written through.
TEST(transaccion, WhatStandsAtTheNameDecidesHowItIsWritten) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  ASSERT_EQ(0, ::mkfifo((d + "/fifo").c_str(), 0644));
  int zocalo = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un dir{};
  dir.sun_family = AF_UNIX;
  std::snprintf(dir.sun_path, sizeof dir.sun_path, "%s/zocalo", d.c_str());
  ASSERT_EQ(0, ::bind(zocalo, reinterpret_cast<sockaddr*>(&dir), sizeof dir));
  for (const char* n : {"fifo", "zocalo"}) ASSERT_EQ(0, ::symlink(n, (d + "/A" + n).c_str()));
  doslinux s;
  EXPECT_EQ(-1, s.abre((d + "/fifo").c_str(), modofichero::escritura));  // nobody reads it
  EXPECT_EQ(-1, s.abre((d + "/zocalo").c_str(), modofichero::escritura));
  EXPECT_EQ(-1, s.abre((d + "/fifo").c_str(), modofichero::relectura));  // not waited for either
  int lector = ::open((d + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(lector, 0);
  int h = s.abre((d + "/fifo").c_str(), modofichero::escritura);
  ASSERT_GE(h, 0);
  EXPECT_EQ(0, ::fcntl(h, F_GETFL) & O_NONBLOCK);  // its writes wait as any others
  EXPECT_EQ(3, escribe(s, h, "abc"));
  s.cierra(h);
  char leido[8] = {};
  EXPECT_EQ(3, ::read(lector, leido, sizeof leido));
  EXPECT_STREQ("abc", leido);
  for (const char* n : {"Afifo", "Azocalo"}) escribeentero(s, d + "/" + n, modofichero::escritura, "informe\r\n");
  fallofinal fallo;
  ASSERT_EQ(0, s.confirma(&fallo));
  ::close(lector);
  ::close(zocalo);
  for (const char* n : {"Afifo", "Azocalo"}) EXPECT_EQ("informe\r\n", leefichero(d + "/" + n)) << n;
  struct stat st;
  ASSERT_EQ(0, ::lstat((d + "/fifo").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(0, ::lstat((d + "/zocalo").c_str(), &st));
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// The reset between tests leaves a folder as the run found it: the temporaries of files begun are
// gone, and nothing is left to put in place.
TEST(transaccion, ResetDropsWhatTheRunBegan) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  enlacarpeta aqui(d);
  escribefichero(d + "/COSTES.TXT", "viejo\r\n");
  doslinux s;
  escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
  ASSERT_EQ(2u, nombres(d).size());  // the report and the temporary of its new text
  reiniciatransaccion();
  EXPECT_EQ(std::set<std::string>{"COSTES.TXT"}, nombres(d));
  std::string nombre;
  clasefinal clase;
  EXPECT_TRUE(confirmatodo(&nombre, &clase));
  EXPECT_EQ("viejo\r\n", leefichero(d + "/COSTES.TXT"));
}

// The signals that end a run are held off only while a temporary is made: afterwards the mask is
// the caller's again, whether it blocked one of them or none.
TEST(transaccion, MakingATemporaryGivesBackTheCallersSignalMask) {
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  sigset_t original;
  ASSERT_EQ(0, ::sigprocmask(SIG_SETMASK, nullptr, &original));
  for (bool bloqueada : {false, true}) {
    sigset_t pedida = original;
    sigdelset(&pedida, SIGINT);
    sigdelset(&pedida, SIGTERM);
    if (bloqueada) sigaddset(&pedida, SIGTERM);
    ASSERT_EQ(0, ::sigprocmask(SIG_SETMASK, &pedida, nullptr));
    doslinux s;
    escribeentero(s, d + "/COSTES.TXT", modofichero::escritura, "nuevo\r\n");
    sigset_t despues;
    ASSERT_EQ(0, ::sigprocmask(SIG_SETMASK, nullptr, &despues));
    EXPECT_EQ(bloqueada, sigismember(&despues, SIGTERM) == 1);
    EXPECT_EQ(0, sigismember(&despues, SIGINT));
    s.descarta();
  }
  ::sigprocmask(SIG_SETMASK, &original, nullptr);
}
