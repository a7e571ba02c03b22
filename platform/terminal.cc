#include "platform/terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/linux.h"

static constexpr int64_t INTERVALO = 33;  // milliseconds between frames: about 30 a second
static constexpr int PASOMAXIMO = 1024;

static int64_t relojmonotono() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

presentadorterminal::presentadorterminal(consolavirtual* c, int descriptor) : con(c), fd(descriptor), reloj(relojmonotono) {}

void presentadorterminal::salida(const char* texto, clasetexto clase) {
  if (clase == clasetexto::error && errores) escribeplano(errores, texto);
}

void presentadorterminal::cambio() {
  retenido = true;
  if (--quedan > 0) return;
  int64_t ahora = reloj();
  // Changes that come in a flood are counted and the clock read now and then; changes that come
  // slowly are looked at one by one, so the screen never lags far behind them.
  paso = ahora - lectura < 1 ? std::min(paso * 2, PASOMAXIMO) : std::max(paso / 2, 1);
  quedan = paso;
  lectura = ahora;
  if (primero || ahora - ultimo >= INTERVALO) cuadro();  // the first change is drawn at once
}

// The SGR sequence of a PC attribute: PC colour numbers run blue-green-red, ANSI red-green-blue.
static void ponatributo(uint8_t a, std::string& s) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  char t[24];
  int frente = ansi[a & 7] + ((a & 0x08) ? 90 : 30);
  int fondo = ansi[(a >> 4) & 7] + 40;
  std::snprintf(t, sizeof t, (a & 0x80) ? "\x1b[0;%d;%d;5m" : "\x1b[0;%d;%dm", frente, fondo);
  s += t;
}

static void ponposicion(int x, int y, std::string& s) {
  char t[16];
  std::snprintf(t, sizeof t, "\x1b[%d;%dH", y, x);
  s += t;
}

void presentadorterminal::cuadro() {
  ultimo = reloj();
  retenido = false;
  if (primero) {
    buf += "\x1b[0m\x1b[H\x1b[2J";
    atribterm = -1;
  }
  bool ocultado = false;
  const auto& todas = con->celdas();
  for (int i = 0; i < COLUMNAS * FILAS; ++i) {
    const celda& c = todas[static_cast<std::size_t>(i)];
    celda& m = mostradas[static_cast<std::size_t>(i)];
    if (!primero && c.caracter == m.caracter && c.atributo == m.atributo) continue;
    if (visible == 1 && !ocultado) {
      buf += "\x1b[?25l";  // a cursor running over the cells would flicker
      ocultado = true;
    }
    int x = i % COLUMNAS + 1, y = i / COLUMNAS + 1;
    if (tx != x || ty != y) ponposicion(x, y, buf);
    if (c.atributo != atribterm) {
      ponatributo(c.atributo, buf);
      atribterm = c.atributo;
    }
    glifocp437(c.caracter, buf);
    m = c;
    // After the last column the terminal waits to wrap: the next cell places the cursor itself.
    tx = x < COLUMNAS ? x + 1 : 0;
    ty = y;
  }
  primero = false;
  if (tx != con->x || ty != con->y) {
    ponposicion(con->x, con->y, buf);
    tx = con->x;
    ty = con->y;
  }
  // The BIOS shows no cursor when the start line lies below the end line or has bit 5 set.
  int ver = (con->cursorinicio & 0x20) == 0 && con->cursorinicio <= con->cursorfin;
  if (ver != visible || (ocultado && ver)) buf += ver ? "\x1b[?25h" : "\x1b[?25l";
  visible = ver;
  ++cuadros;
  envia();
}

void presentadorterminal::envia() {
  if (fd < 0) {
    enviado += buf;
  } else {
    const char* p = buf.data();
    std::size_t n = buf.size();
    while (n > 0) {
      ssize_t r = ::write(fd, p, n);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;  // a terminal that is gone: the run goes on without it
      p += r;
      n -= static_cast<std::size_t>(r);
    }
  }
  buf.clear();
}

void presentadorterminal::antesdeerror() {
  cuadro();
  // The text lands in the colours of the cell under the cursor, as DOS writes over the screen.
  uint8_t a = con->en(con->x, con->y).atributo;
  if (a != atribterm) {
    ponatributo(a, buf);
    atribterm = a;
    envia();
  }
  tx = ty = 0;  // the text moves the terminal's cursor
}

// A flood of changes is drawn only at the next look at the clock, which may not come while the run
// waits for more of its input (a log fed through a FIFO or a pipe): what it shows now is drawn now.
void presentadorterminal::enespera() {
  if (retenido) cuadro();
}

void presentadorterminal::final() {
  cuadro();
  buf += "\x1b[0m";
  ponposicion(1, 24, buf);
  buf += "\x1b[?25h";
  atribterm = -1;
  tx = 1;
  ty = 24;
  visible = 1;
  envia();
}
