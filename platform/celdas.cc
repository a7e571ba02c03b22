#include "platform/celdas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(sizeof(celda) == 2 && std::is_trivially_copyable_v<celda>);

const std::array<celda, COLUMNAS * FILAS>& consolavirtual::celdas() const {
  asienta();
  return memoria;
}

void consolavirtual::limpia() const {
  if (filalimpia < 0) return;
  celda* c = &anillo[static_cast<std::size_t>(filalimpia * (der - izq + 1) + (limpiadesde - izq))];
  std::fill(c, c + (der - limpiadesde + 1), celda{' ', atributolimpio});
  filalimpia = -1;
}

void consolavirtual::asienta() const {
  if (!enanillo) return;
  limpia();
  int ancho = der - izq + 1, alto = aba - arr + 1;
  for (int f = 0; f < alto; ++f) {
    const celda* origen = &anillo[static_cast<std::size_t>(((arriba + f) % alto) * ancho)];
    std::copy(origen, origen + ancho, &memoria[static_cast<std::size_t>((arr - 1 + f) * COLUMNAS + (izq - 1))]);
  }
  enanillo = false;
}

// The cell at an absolute column and row inside the window, wherever it is kept now.
celda* consolavirtual::celdaen(int columna, int fila) {
  if (!enanillo) return &memoria[static_cast<std::size_t>((fila - 1) * COLUMNAS + (columna - 1))];
  int alto = aba - arr + 1;
  int anillofila = arriba + fila - arr;  // below 2 * alto: no division for each run of text
  if (anillofila >= alto) anillofila -= alto;
  return &anillo[static_cast<std::size_t>(anillofila * (der - izq + 1) + (columna - izq))];
}

void consolavirtual::ventana(int x1, int y1, int x2, int y2) {
  // Like the console library: a window that does not fit the screen is not taken.
  if (x1 < 1 || y1 < 1 || x2 > COLUMNAS || y2 > FILAS || x1 > x2 || y1 > y2) return;
  asienta();
  izq = x1;
  arr = y1;
  der = x2;
  aba = y2;
  x = izq;
  y = arr;
  if (vista) vista->cambio();
}

void consolavirtual::colortexto(int color) {
  atributo = static_cast<uint8_t>((atributo & 0x70) | (color & 0x8F));
}

void consolavirtual::colorfondo(int color) {
  atributo = static_cast<uint8_t>((atributo & 0x8F) | ((color << 4) & 0x70));
}

void consolavirtual::borraventana() {
  asienta();
  for (int f = arr; f <= aba; ++f)
    for (int c = izq; c <= der; ++c) memoria[static_cast<std::size_t>((f - 1) * COLUMNAS + (c - 1))] = celda{' ', atributo};
  x = izq;
  y = arr;
  if (vista) vista->cambio();
}

void consolavirtual::borrafinlinea() {
  asienta();
  for (int c = x; c <= der; ++c) memoria[static_cast<std::size_t>((y - 1) * COLUMNAS + (c - 1))] = celda{' ', atributo};
  if (vista) vista->cambio();
}

void consolavirtual::irxy(int nx, int ny) {
  int ax = izq + nx - 1, ay = arr + ny - 1;
  if (nx < 1 || ny < 1 || ax > der || ay > aba) return;
  x = ax;
  y = ay;
  if (vista) vista->cambio();
}

void consolavirtual::avanzafila() {
  if (y < aba) {
    ++y;
    return;
  }
  // Past the bottom row the window moves up one row; the new row is blank in the current attribute.
  int ancho = der - izq + 1, alto = aba - arr + 1;
  if (!enanillo) {
    for (int f = 0; f < alto; ++f) {
      const celda* origen = &memoria[static_cast<std::size_t>((arr - 1 + f) * COLUMNAS + (izq - 1))];
      std::copy(origen, origen + ancho, &anillo[static_cast<std::size_t>(f * ancho)]);
    }
    arriba = 0;
    enanillo = true;
  }
  limpia();
  filalimpia = arriba;  // the old top row becomes the bottom
  limpiadesde = izq;
  atributolimpio = atributo;
  if (++arriba == alto) arriba = 0;
}

void consolavirtual::escribe(const char* texto, clasetexto clase, std::size_t propios) {
  if (vista) {
    if (propios > 0)
      vista->salidapropia(texto, clase, propios);
    else
      vista->salida(texto, clase);
    if (!vista->veceldas) return;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
  while (*p) {
    switch (*p) {
      case '\a':
        ++campanas;
        ++p;
        break;
      case '\b':
        if (x > izq) --x;
        ++p;
        break;
      case '\r':
        x = izq;
        ++p;
        break;
      case '\n':
        avanzafila();
        ++p;
        break;
      default: {
        // Up to the next of the four codes the console acts on, every byte shows in a cell as its
        // glyph, the other control codes too; the rows take them a row's rest at a time.
        const unsigned char* fin = p + std::strcspn(reinterpret_cast<const char*>(p), "\a\b\r\n");
        while (p < fin) {
          int n = std::min(der - x + 1, static_cast<int>(fin - p));
          // An error line wider than the window goes on in the next row at its last blank that fits,
          // which is dropped; a word wider than the row is cut where the row ends.
          bool salta = false;
          if (clase == clasetexto::error && n < fin - p) {
            int k = n;
            while (k >= 0 && p[k] != ' ') --k;
            if (k >= 0) {
              n = k;
              salta = true;
            }
          }
          if (filalimpia >= 0 && y == aba) {  // the row the scroll brought in: only a gap is blanked
            if (x > limpiadesde) {
              celda* hueco = celdaen(limpiadesde, y);
              std::fill(hueco, hueco + (x - limpiadesde), celda{' ', atributolimpio});
            }
            limpiadesde = std::max(limpiadesde, x + n);
            if (limpiadesde > der) filalimpia = -1;
          }
          celda* c = celdaen(x, y);
          for (int i = 0; i < n; ++i) c[i] = celda{p[i], atributo};
          p += n;
          x += n;
          // As on a DOS console, the last column moves the cursor to the next row at once.
          if (x > der || salta) {
            x = izq;
            avanzafila();
          }
          if (salta) ++p;
        }
      }
    }
  }
  if (vista) vista->cambio();
}

void consolavirtual::leecursor(uint8_t* inicio, uint8_t* fin) {
  *inicio = cursorinicio;
  *fin = cursorfin;
}

void consolavirtual::ponecursor(uint8_t inicio, uint8_t fin) {
  cursorinicio = inicio;
  cursorfin = fin;
  if (vista) vista->cambio();
}

void consolavirtual::caracterbios(uint8_t c, uint8_t atrib, int n) {
  asienta();
  // The BIOS writes on along the row and into the following rows; it stops at the end of the screen.
  for (int i = (y - 1) * COLUMNAS + (x - 1); n > 0 && i < COLUMNAS * FILAS; ++i, --n)
    memoria[static_cast<std::size_t>(i)] = celda{c, atrib};
  if (vista) vista->cambio();
}

std::string consolavirtual::fila(int f) const {
  std::string s(COLUMNAS, ' ');
  for (int c = 1; c <= COLUMNAS; ++c) s[static_cast<std::size_t>(c - 1)] = static_cast<char>(en(c, f).caracter);
  return s;
}
