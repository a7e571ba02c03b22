#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/linux.h"
#include "testing/programa.h"

TEST(presentadorplano, LinesInUtf8WithoutCarriageReturns) {
  presentadorplano p;
  p.normal = std::tmpfile();
  p.errores = std::tmpfile();
  std::string largo, largoutf8;  // longer than any piece the text is converted in
  for (int i = 0; i < 1500; ++i) {
    largo += (i % 3) ? "\xA4" : "a";
    largoutf8 += (i % 3) ? "ñ" : "a";
  }
  p.salida(" \xDA\xC4\xBF x\r\n", clasetexto::normal);
  p.salida("\a\bERROR \xB0\r\n", clasetexto::error);
  p.salida("  Desqview 2.26 instalado  ", clasetexto::adorno);
  p.salida((largo + "\r\n").c_str(), clasetexto::normal);
  p.final();
  EXPECT_EQ(" ┌─┐ x\n" + largoutf8 + "\n", contenidode(p.normal));
  EXPECT_EQ("•◘ERROR ░\n", contenidode(p.errores));  // a bell or backspace in a name rings nothing
  std::fclose(p.normal);
  std::fclose(p.errores);
}

TEST(presentadorplano, ErrorLineComesAfterTheTextBeforeIt) {
  presentadorplano p;
  p.normal = p.errores = std::tmpfile();  // as a terminal shows both
  p.salida("uno\r\n", clasetexto::normal);
  p.salida("ERROR\r\n", clasetexto::error);
  p.salida("dos\r\n", clasetexto::normal);
  p.final();
  EXPECT_EQ("uno\nERROR\ndos\n", contenidode(p.normal));
  std::fclose(p.normal);
}

// A standard output that takes nothing more: a pipe whose reader has gone ends the screen text in
// silence; any other failure is said once on stderr. Neither stops the run.
TEST(presentadorplano, StandardOutputThatFailsIsToldOnceUnlessItIsAClosedPipe) {
  auto antes = std::signal(SIGPIPE, SIG_IGN);
  int tubo[2];
  ASSERT_EQ(0, ::pipe(tubo));
  ::close(tubo[0]);
  struct {
    const char* caso;
    std::FILE* normal;
    const char* error;
  } casos[] = {
      {"closed pipe", ::fdopen(tubo[1], "w"), ""},
      {"full disk", std::fopen("/dev/full", "w"), "ERROR: Imposible escribir en la salida estandar\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_NE(nullptr, c.normal);
    presentadorplano p;
    p.normal = c.normal;
    p.errores = std::tmpfile();
    p.inmediato = true;
    p.salida("uno\r\n", clasetexto::normal);
    p.salida("dos\r\n", clasetexto::normal);
    p.final();
    EXPECT_EQ(c.error, contenidode(p.errores));
    std::fclose(c.normal);
    std::fclose(p.errores);
  }
  std::signal(SIGPIPE, antes);
}

// The bytes the program vouches for go on as they are, the rest of the text as always; an error line
// or decoration goes its own way whatever it vouches for.
TEST(presentadorplano, VouchedBytesGoAsTheyAreAndTheRestIsConverted) {
  presentadorplano p;
  p.normal = std::tmpfile();
  p.errores = std::tmpfile();
  p.salidapropia(" 10:00:00  42\r\n", clasetexto::normal, 13);
  p.salidapropia("ok \xA4\r\n", clasetexto::normal, 3);
  p.salidapropia("ERROR \xB0\r\n", clasetexto::error, 6);
  p.salidapropia("  Desqview  ", clasetexto::adorno, 12);
  p.final();
  EXPECT_EQ(" 10:00:00  42\nok ñ\n", contenidode(p.normal));
  EXPECT_EQ("ERROR ░\n", contenidode(p.errores));
  std::fclose(p.normal);
  std::fclose(p.errores);
}
