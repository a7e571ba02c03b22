/*
 * Checks the full-screen presenter by the exact bytes it sends, and the choice between full-screen
 * and plain mode on real descriptors. Most tests build a console tied to a presenter with
 * descriptor -1, change cells through the console, ask for a frame and look into the kept bytes.
 * Time comes from a global that the tests move by hand, so frame limits are checked without
 * waiting. The tests at the end redirect or close the standard descriptors themselves, and so must
 * put them back or work in a child process.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/linux.h"
#include "testing/programa.h"

// Globals because the presenter's clock is a plain function pointer, which can carry no state of
// its own; each terminalprueba sets both back.
static int64_t ahora = 1000;
static int lecturas = 0;
static int64_t relojfalso() {
  ++lecturas;
  return ahora;
}

// A console and a full-screen presenter that keeps its bytes, on a clock that only moves when told.
struct terminalprueba {
  consolavirtual con;
  // Declared after con, whose address it takes; -1 makes envia append to enviado instead of
  // writing.
  presentadorterminal vista{&con, -1};
  terminalprueba() {
    ahora = 1000;
    lecturas = 0;
    // The fake clock must be in place before con.vista is set: from then on a change on the
    // console can reach the presenter and read the time.
    vista.reloj = relojfalso;
    con.vista = &vista;
  }
  void pon(int x, int y, uint8_t c, uint8_t atributo) {
    con.irxy(x, y);
    con.caracterbios(c, atributo, 1);
  }
};

// What the bytes show once the escape sequences are taken out.
static std::string visibles(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b') {
      r += s[i];
      continue;
    }
    // Skips ESC and '[' together, since '[' itself lies between '@' and '~' and would pass for the
    // final byte. The loop stops on the real final byte and the outer ++i steps over it:
    // "\x1b[12;40HZ" leaves "Z".
    for (i += 2; i < s.size() && !(s[i] >= '@' && s[i] <= '~'); ++i) {}
  }
  return r;
}

TEST(presentadorterminal, ShowsPcColoursAsAnsiColours) {
  // Attribute 0x1E, traced: the low three bits give 6, ANSI 3, and bit 3 makes it bright, so 93;
  // the background 1 is ANSI 4, so 44. In 0xF0 the top bit is not part of the background, which is
  // 7, but adds the 5 for blinking.
  struct {
    uint8_t c, atributo;
    const char* bytes;
  } casos[] = {
      {0xB0, 0x1E, "\x1b[0;93;44m░"},   // yellow on blue
      {0x01, 0x07, "\x1b[0;37;40m☺"},   // light grey on black
      {0xA4, 0x4C, "\x1b[0;91;41mñ"},   // light red on red
      {'x', 0x36, "\x1b[0;33;46mx"},    // brown on cyan
      {'y', 0x59, "\x1b[0;94;45my"},    // light blue on magenta
      {'z', 0xF0, "\x1b[0;30;47;5mz"},  // blinking black on light grey
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bytes);
    terminalprueba t;
    // No case has attribute 0x02, so the cell at 40,12 has to send its own colours right after its
    // cursor move.
    t.con.caracterbios(' ', 0x02, 2000);
    t.pon(40, 12, c.c, c.atributo);
    t.vista.antesdeerror();
    EXPECT_NE(std::string::npos, t.vista.enviado.find(std::string("\x1b[12;40H") + c.bytes));
  }
}

TEST(presentadorterminal, SendsOnlyTheChangedCellsAfterTheFirstFrame) {
  terminalprueba t;
  t.con.caracterbios('.', 0x07, 2000);
  t.vista.antesdeerror();
  // Exactly one dot for each of the 80 x 25 cells: a cell sent twice would show here as well as
  // one left out.
  EXPECT_EQ(std::string(2000, '.'), visibles(t.vista.enviado));
  EXPECT_EQ(0, t.vista.enviado.find("\x1b[0m\x1b[H\x1b[2J"));  // the terminal's own text goes first
  t.vista.enviado.clear();
  // Both cells keep attribute 0x07, which the terminal already writes in, so each letter follows
  // its cursor move with no colour sequence between them.
  t.pon(40, 12, 'Z', 0x07);
  t.pon(80, 25, 'W', 0x07);
  t.vista.antesdeerror();
  EXPECT_EQ("ZW", visibles(t.vista.enviado));
  EXPECT_NE(std::string::npos, t.vista.enviado.find("\x1b[12;40HZ"));
  EXPECT_NE(std::string::npos, t.vista.enviado.find("\x1b[25;80HW"));
  t.vista.enviado.clear();
  t.vista.antesdeerror();
  EXPECT_EQ("", visibles(t.vista.enviado));
}

TEST(presentadorterminal, DrawsAtMostThirtyFramesASecondAndAlwaysTheLast) {
  terminalprueba t;
  t.con.ventana(4, 8, 77, 22);
  for (int i = 0; i < 20000; ++i) t.con.escribe("linea\r\n");
  EXPECT_EQ(1, t.vista.cuadros);   // the first change, then nothing while the clock stands
  // The step between two looks at the clock doubles while time stands still, 1, 2, 4 and so on up
  // to 1024, so thousands of changes need few readings.
  EXPECT_LT(lecturas, 200);        // a flood of changes reads the clock now and then
  // 20 ms after the first frame is under the interval of 33, so no frame is due; the next 20 make
  // 40 and one is. Each batch of 2000 lines is longer than the largest step of 1024 changes, so a
  // look at the clock falls inside it.
  ahora += 20;
  for (int i = 0; i < 2000; ++i) t.con.escribe("linea\r\n");
  EXPECT_EQ(1, t.vista.cuadros);
  ahora += 20;
  for (int i = 0; i < 2000; ++i) t.con.escribe("linea\r\n");
  EXPECT_EQ(2, t.vista.cuadros);
  t.con.escribe("ultima");
  t.vista.final();
  EXPECT_EQ(3, t.vista.cuadros);
  EXPECT_NE(std::string::npos, visibles(t.vista.enviado).find("ultima"));
}

TEST(presentadorterminal, WhatAFloodHeldBackIsDrawnBeforeTheRunWaits) {
  terminalprueba t;
  t.con.ventana(4, 8, 77, 22);
  for (int i = 0; i < 20000; ++i) t.con.escribe("linea\r\n");
  t.con.escribe("ultima");
  EXPECT_EQ(1, t.vista.cuadros);
  // The clock has not moved since the first frame, so no further change could bring the text out;
  // this call has to.
  t.vista.antesdeesperar();
  EXPECT_EQ(2, t.vista.cuadros);
  EXPECT_NE(std::string::npos, visibles(t.vista.enviado).find("ultima"));
  t.vista.antesdeesperar();  // nothing new to show
  EXPECT_EQ(2, t.vista.cuadros);
}

TEST(presentadorterminal, SlowChangesAreEachDrawn) {
  terminalprueba t;
  for (int i = 1; i <= 5; ++i) {
    // 100 ms is more than the frame interval, and time that moves between looks keeps the step at
    // 1, so no closing call is needed to see each change.
    ahora += 100;
    t.pon(i, 1, 'a', 0x07);
    EXPECT_EQ(i, t.vista.cuadros);
  }
}

TEST(presentadorterminal, ErrorLinesAlsoReachAStandardErrorApart) {
  terminalprueba t;
  t.vista.errores = std::tmpfile();
  ASSERT_NE(nullptr, t.vista.errores);
  // Only the error class is copied to errores, as UTF-8 and with a bare line feed; the other two
  // calls must leave the file as it is.
  t.vista.salida("ERROR: Imposible leer fichero FD.\xA4\r\n", clasetexto::error);
  t.vista.salida(" 05/09/91  10:00:00  Club\r\n", clasetexto::normal);
  t.vista.salida("  Desqview 2.26 instalado  ", clasetexto::adorno);
  EXPECT_EQ("ERROR: Imposible leer fichero FD.ñ\n", contenidode(t.vista.errores));
  std::fclose(t.vista.errores);
}

TEST(presentadorterminal, CursorFollowsTheBiosShapeAndTheConsole) {
  terminalprueba t;
  t.con.ponecursor(0x0E, 0x00);  // start below end: hidden
  t.pon(5, 9, 'k', 0x1E);
  t.pon(6, 9, 'm', 0x07);
  t.con.irxy(5, 9);
  t.vista.antesdeerror();
  EXPECT_NE(std::string::npos, t.vista.enviado.find("\x1b[?25l"));
  // Where something else writes next, in the colours of the cell under the cursor.
  const std::string fin = "m\x1b[9;5H\x1b[0;93;44m";
  // 'm' left the terminal at column 7 in 0x07, so the cursor goes back to 5,9 and the colours of
  // 'k', 0x1E, follow.
  EXPECT_EQ(fin, t.vista.enviado.substr(t.vista.enviado.size() - fin.size()));
  t.vista.enviado.clear();
  t.con.ponecursor(6, 7);
  t.vista.antesdeerror();
  // The cursor move is repeated although the console's cursor stayed put, because antesdeerror
  // marks the terminal's position as unknown. The colours are still known and are not sent again.
  EXPECT_EQ("\x1b[9;5H\x1b[?25h", t.vista.enviado);
  t.vista.enviado.clear();
  t.con.ponecursor(0x20, 0x07);  // bit 5: hidden
  t.vista.antesdeerror();
  EXPECT_EQ("\x1b[9;5H\x1b[?25l", t.vista.enviado);
}

TEST(presentadorterminal, LeavesTheScreenAndAVisibleCursorAtRow24) {
  terminalprueba t;
  // Starting from a hidden cursor shows that final makes it visible whatever shape the console
  // asks for.
  t.con.ponecursor(0x0E, 0x00);
  t.pon(3, 3, 'q', 0x1E);
  t.vista.antesdeerror();
  t.vista.enviado.clear();
  t.pon(4, 3, 'r', 0x1E);
  t.vista.final();
  EXPECT_EQ("r", visibles(t.vista.enviado));
  const std::string fin = "\x1b[0m\x1b[24;1H\x1b[?25h";
  EXPECT_EQ(fin, t.vista.enviado.substr(t.vista.enviado.size() - fin.size()));
}

TEST(eligepresentador, FullScreenOnlyOnATerminalOfAtLeast80x25) {
  struct {
    unsigned short columnas, filas;
    bool completa;
  } casos[] = {{80, 25, true}, {132, 50, true}, {79, 25, false}, {80, 24, false}};
  consolavirtual con;
  // Keeps the real standard output, so that it can be put back after each case and the test's own
  // report is not lost.
  int copia = ::dup(STDOUT_FILENO);
  ASSERT_GE(copia, 0);
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.columnas) + "x" + std::to_string(c.filas));
    int amo = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (amo < 0) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_EQ(0, ::grantpt(amo));
    ASSERT_EQ(0, ::unlockpt(amo));
    int esclavo = ::open(::ptsname(amo), O_RDWR | O_NOCTTY);
    ASSERT_GE(esclavo, 0);
    winsize w{};
    w.ws_col = c.columnas;
    w.ws_row = c.filas;
    ASSERT_EQ(0, ::ioctl(esclavo, TIOCSWINSZ, &w));
    // Text still buffered would otherwise come out later on the pseudo-terminal.
    std::fflush(stdout);
    ::dup2(esclavo, STDOUT_FILENO);
    // The size and kind of descriptor 1 are read during this call, so the real output can return
    // before the result is checked.
    presentador* p = eligepresentador(&con);
    ::dup2(copia, STDOUT_FILENO);
    ::close(esclavo);
    ::close(amo);
    EXPECT_EQ(c.completa, dynamic_cast<presentadorterminal*>(p) != nullptr);
  }
  int nulo = ::open("/dev/null", O_WRONLY);
  ::dup2(nulo, STDOUT_FILENO);
  presentador* p = eligepresentador(&con);  // not a terminal at all
  ::dup2(copia, STDOUT_FILENO);
  ::close(nulo);
  ::close(copia);
  EXPECT_NE(nullptr, dynamic_cast<presentadorplano*>(p));
}

// With 0, 1 and 2 closed the run's first temporary would be standard error, and an error line part of
// a message: they get /dev/null, and the files of the run numbers from 3 on.
TEST(eligepresentador, ClosedStandardDescriptorsGetDevNull) {
  std::fflush(nullptr);
  // A child closes the descriptors, so the test process keeps its own; _exit then ends it without
  // running the parent's exit handlers or flushing copied buffers.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (int fd = 0; fd <= 2; ++fd) ::close(fd);
    consolavirtual con;
    eligepresentador(&con);
    // open gives the lowest free number, so 3 or more proves that 0, 1 and 2 were all taken.
    int h = ::open("/dev/null", O_RDONLY);
    bool abiertos = ::fcntl(0, F_GETFD) != -1 && ::fcntl(1, F_GETFD) != -1 && ::fcntl(2, F_GETFD) != -1;
    ::_exit(abiertos && h >= 3 ? 0 : 1);
  }
  int estado = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &estado, 0));
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}
