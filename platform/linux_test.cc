/*
 * Tests the Linux layer on real files in temporary folders, the text streams on the fixture's
 * files, and plain output on temporary streams. What would disturb the test process, such as a
 * file size limit or a call to exit, runs in a forked child through enhijo. The child's exit code
 * carries the verdict back, because a failed expectation there would not be counted in the parent.
 */
#include "platform/linux.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/flujo.h"
#include "platform/testing.h"

TEST(resuelvenombre, MatchesComponentsWithoutRegardToCase) {
  std::string d = carpetatemporal();
  ::mkdir((d + "/Mail").c_str(), 0755);
  escribefichero(d + "/Mail/fd.log", "x");
  escribefichero(d + "/Mail/FD.LOG.old", "x");
  // The whole component is compared, so FD.LOG.old is no candidate for FD.LOG.
  EXPECT_EQ(d + "/Mail/fd.log", resuelvenombre((d + "\\MAIL\\FD.LOG").c_str()));
  EXPECT_EQ(d + "/Mail/fd.log", resuelvenombre((d + "/Mail/fd.log").c_str()));
  // A new file keeps its name as written, inside the folder that was found.
  EXPECT_EQ(d + "/Mail/NUEVO.MSG", resuelvenombre((d + "\\mail\\NUEVO.MSG").c_str()));
  // NADA matches nothing, so X after it is kept without a search.
  EXPECT_EQ(d + "/NADA/X", resuelvenombre((d + "/NADA/X").c_str()));
}

// Both spellings exist. Were the exact name not tried first, byte order would pick NIVARO.CFG for
// both, as 'N' sorts before 'n'.
TEST(resuelvenombre, ExactNameComesFirst) {
  std::string d = carpetatemporal();
  escribefichero(d + "/nivaro.cfg", "a");
  escribefichero(d + "/NIVARO.CFG", "b");
  EXPECT_EQ(d + "/NIVARO.CFG", resuelvenombre((d + "/NIVARO.CFG").c_str()));
  EXPECT_EQ(d + "/nivaro.cfg", resuelvenombre((d + "/nivaro.cfg").c_str()));
}

TEST(doslinux, SearchFindsOrdinaryFilesByPattern) {
  std::string d = carpetatemporal();
  // Two of these must stay out, one for its leading dot and one for its ending; the folder 4.msg
  // made below fits the pattern but is no ordinary file.
  for (const char* n : {"1.msg", "2.MSG", ".3.msg", "readme.txt"}) escribefichero(d + "/" + n, "");
  ::mkdir((d + "/4.msg").c_str(), 0755);
  doslinux s;
  auto hallados = s.busca((d + "\\*.msg").c_str());
  // Folder order is not fixed, so the names are sorted before comparing.
  std::sort(hallados.begin(), hallados.end());
  EXPECT_EQ((std::vector<std::string>{"1.msg", "2.MSG"}), hallados);
  EXPECT_TRUE(s.busca((d + "/nada/*.msg").c_str()).empty());
}

TEST(flujo, TextStreamsWriteCrLfAndBinaryStreamsDoNot) {
  entornoprueba e;
  flujo* t = abreflujo("T.TXT", "w");
  imprimeflujo(t, "%s\n%d\n", "uno", 2);
  EXPECT_EQ(0, cierraflujo(t));
  flujo* b = abreflujo("B.DAT", "wb");
  escribeflujo(b, "a\nb\n");
  EXPECT_EQ(0, cierraflujo(b));
  EXPECT_EQ("uno\r\n2\r\n", e.fs.ficheros["T.TXT"]);
  EXPECT_EQ("a\nb\n", e.fs.ficheros["B.DAT"]);
  // Appending without "b" is text mode as well, so this line feed also gains a carriage return.
  flujo* a = abreflujo("T.TXT", "a");
  escribeflujo(a, "tres\n");
  cierraflujo(a);
  EXPECT_EQ("uno\r\n2\r\ntres\r\n", e.fs.ficheros["T.TXT"]);
}

TEST(flujo, WriteFailureIsReportedAtClose) {
  entornoprueba e;
  // The file opens but refuses writes, so the error can only show later; closing must report it
  // and still release the handle.
  e.fs.nograba.insert("LLENO.TXT");
  flujo* f = abreflujo("LLENO.TXT", "w");
  ASSERT_NE(nullptr, f);
  escribeflujo(f, "algo\n");
  EXPECT_EQ(-1, cierraflujo(f));
  EXPECT_EQ(0, e.fs.abiertosahora());
}

TEST(flujo, ReadsLinesLikeFgets) {
  entornoprueba e;
  e.fs.ficheros["D.DAT"] = "cabecera\x1a\nALFA\nBETA";
  flujo* f = abreflujo("D.DAT", "rb");
  // Room for five characters and the NUL: "cabecera" is split after "cabec", and "ALFA\n" just
  // fits. In binary mode Ctrl-Z is ordinary data.
  char l[6];
  std::vector<std::string> leidas;
  while (leeflujo(l, sizeof l, f)) leidas.emplace_back(l);
  cierraflujo(f);
  EXPECT_EQ((std::vector<std::string>{"cabec", "era\x1a\n", "ALFA\n", "BETA"}), leidas);
}

// A file written through the streams on Linux: blocks of every size in order, and a failed write
// told when the file is closed.
TEST(doslinux, WrittenFileHoldsEveryBlockInOrder) {
  doslinux real;
  std::string d = carpetatemporal();
  std::string esperado;
  int h = real.abre((d + "/GRANDE.TXT").c_str(), modofichero::escritura);
  ASSERT_GE(h, 0);
  for (int i = 0; i < 300; ++i) {
    // Sizes run from 0, at i = 0, to below 150000; at i = 19, 150461 wraps to 461. The changing
    // letter makes blocks out of order show up.
    std::string trozo(static_cast<std::size_t>((i * 7919) % 150000), static_cast<char>('a' + i % 26));
    esperado += trozo;
    ASSERT_EQ(static_cast<long>(trozo.size()), real.graba(h, trozo.data(), trozo.size()));
  }
  EXPECT_EQ(0, real.cierra(h));
  EXPECT_EQ(esperado, leefichero(d + "/GRANDE.TXT"));
}

// Runs fn in a child process and returns its exit code.
static int enhijo(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be written twice.
  if (pid == 0) ::_exit(fn());
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  // A child ended by a signal gives -1, which no expected code equals.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(doslinux, FailedWriteIsToldWhenTheFileCloses) {
  std::string d = carpetatemporal();
  int codigo = enhijo([&] {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    // Four blocks of 65536 bytes make 262144, well past this limit. Code 3 means a write did not
    // take its full block, 4 that closing hid the loss.
    rlimit limite{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    doslinux real;
    int h = real.abre((d + "/LLENO.TXT").c_str(), modofichero::escritura);
    std::string trozo(65536, 'x');
    for (int i = 0; i < 4; ++i)
      if (real.graba(h, trozo.data(), trozo.size()) != 65536) return 3;
    return real.cierra(h) == -1 ? 0 : 4;
  });
  EXPECT_EQ(0, codigo);
  EXPECT_EQ(100000u, leefichero(d + "/LLENO.TXT").size());  // what fitted is on the disk
}

// The end of the program, with a file left open, writes all that was handed over and does not hang.
TEST(doslinux, EndOfTheProgramWritesWhatIsOnItsWay) {
  std::string d = carpetatemporal();
  // The return type is spelled out because the body has no return statement to deduce it from.
  int codigo = enhijo([&]() -> int {
    // Static, because exit destroys static objects but not the locals of functions still running.
    static doslinux real;
    int h = real.abre((d + "/ABIERTO.TXT").c_str(), modofichero::escritura);
    std::string trozo(65536, 'y');
    for (int i = 0; i < 20; ++i) real.graba(h, trozo.data(), trozo.size());
    std::exit(7);  // without closing it
  });
  EXPECT_EQ(7, codigo);
  EXPECT_EQ(std::string(20 * 65536, 'y'), leefichero(d + "/ABIERTO.TXT"));
}

// Flushes before rewinding so that buffered output is read back too. c is an int to tell EOF from
// a 0xFF byte.
static std::string contenido(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(presentadorplano, LinesInUtf8WithoutCarriageReturnsOrBells) {
  presentadorplano p;
  p.normal = std::tmpfile();
  p.errores = std::tmpfile();
  std::string largo, largoutf8;  // longer than any piece the text is converted in
  // 1000 of the 1500 characters take two bytes, so the converted line has 2500 bytes before its
  // line feed.
  for (int i = 0; i < 1500; ++i) {
    largo += (i % 3) ? "\xA4" : "a";
    largoutf8 += (i % 3) ? "ñ" : "a";
  }
  p.salida(" \xDA\xC4\xBF x\r\n", clasetexto::normal);
  p.salida("\a\bERROR \xB0\r\n", clasetexto::error);
  // Decoration must appear in neither stream.
  p.salida("  Desqview 2.26 instalado  ", clasetexto::adorno);
  p.salida((largo + "\r\n").c_str(), clasetexto::normal);
  p.final();
  EXPECT_EQ(" ┌─┐ x\n" + largoutf8 + "\n", contenido(p.normal));
  EXPECT_EQ("ERROR ░\n", contenido(p.errores));
  std::fclose(p.normal);
  std::fclose(p.errores);
}

TEST(presentadorplano, ErrorLineComesAfterTheTextBeforeIt) {
  presentadorplano p;
  p.normal = p.errores = std::tmpfile();  // as a terminal shows both
  p.salida("uno\r\n", clasetexto::normal);
  // If the pending text were not written first, ERROR would stand before "uno" in the shared file.
  p.salida("ERROR\r\n", clasetexto::error);
  p.salida("dos\r\n", clasetexto::normal);
  p.final();
  EXPECT_EQ("uno\nERROR\ndos\n", contenido(p.normal));
  std::fclose(p.normal);
}

TEST(cp437autf8, BoxLinesShadesAndAccents) {
  std::string s;
  // Covers results of one byte ('A'), two (ñ) and three (the box and shade characters).
  for (unsigned char c : {0xDA, 0xC4, 0xB0, 0xA4, 0x41}) cp437autf8(c, s);
  EXPECT_EQ("┌─░ñA", s);
}
