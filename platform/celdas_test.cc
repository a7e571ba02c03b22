#include "platform/celdas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(consolavirtual, PositionsAreRelativeToTheWindow) {
  consolavirtual c;
  c.ventana(4, 8, 77, 22);
  c.irxy(2, 3);
  c.escribe("ab");
  EXPECT_EQ('a', c.en(5, 10).caracter);
  EXPECT_EQ('b', c.en(6, 10).caracter);
  EXPECT_EQ(4, c.posx());
  EXPECT_EQ(3, c.posy());
  c.irxy(75, 1);  // outside the window: ignored
  EXPECT_EQ(4, c.posx());
  c.ventana(0, 1, 80, 25);  // off the screen: ignored
  EXPECT_EQ(4, c.izq);
}

TEST(consolavirtual, ControlCharactersMoveTheCursor) {
  consolavirtual c;
  c.ventana(11, 2, 20, 5);
  c.escribe("abc\rX\nY\bZ\a");
  EXPECT_EQ("Xbc       ", c.fila(2).substr(10, 10));
  EXPECT_EQ(" Z        ", c.fila(3).substr(10, 10));  // '\n' keeps the column, '\b' goes back one
  EXPECT_EQ(1, c.campanas);
}

TEST(consolavirtual, LastColumnWrapsAtOnceAndTheBottomScrolls) {
  consolavirtual c;
  c.ventana(1, 1, 4, 2);
  c.colortexto(14);
  c.colorfondo(1);
  c.escribe("abcd");  // the last column moves the cursor to the next row at once
  EXPECT_EQ(1, c.posx());
  EXPECT_EQ(2, c.posy());
  c.escribe("efgh");  // fills the bottom row: the window scrolls up one row
  EXPECT_EQ("efgh", c.fila(1).substr(0, 4));
  EXPECT_EQ("    ", c.fila(2).substr(0, 4));
  EXPECT_EQ(0x1E, c.en(1, 2).atributo);  // the new row is blank in the current attribute
  EXPECT_EQ(' ', c.en(5, 1).caracter);   // nothing outside the window moves
  EXPECT_EQ(0x1E, c.atributoactual());
}

TEST(consolavirtual, ClearsWindowAndEndOfRow) {
  consolavirtual c;
  c.caracterbios('x', 0x07, 2000);
  c.ventana(3, 3, 6, 4);
  c.colorfondo(2);
  c.irxy(2, 1);
  c.borrafinlinea();
  EXPECT_EQ("xxx   xx", c.fila(3).substr(0, 8));
  EXPECT_EQ(2, c.posx());  // the cursor stays
  c.borraventana();
  EXPECT_EQ("xx    xx", c.fila(4).substr(0, 8));
  EXPECT_EQ(0x27, c.en(3, 4).atributo);
  EXPECT_EQ(1, c.posx());
  EXPECT_EQ(1, c.posy());
}

TEST(consolavirtual, BiosFillCoversTheScreenAndStopsAtItsEnd) {
  consolavirtual c;
  c.irxy(1, 1);
  c.caracterbios(0xB0, 0x1E, 2000);
  for (int f = 1; f <= FILAS; ++f)
    for (int col = 1; col <= COLUMNAS; ++col) {
      ASSERT_EQ(0xB0, c.en(col, f).caracter);
      ASSERT_EQ(0x1E, c.en(col, f).atributo);
    }
  EXPECT_EQ(1, c.posx());  // the cursor does not move
  c.irxy(80, 25);
  c.caracterbios('z', 0x07, 5);  // only the last cell is left on the screen
  EXPECT_EQ('z', c.en(80, 25).caracter);
  EXPECT_EQ(0xB0, c.en(1, 1).caracter);
}

TEST(consolavirtual, ScrolledWindowReadsBackRowByRow) {
  consolavirtual c;
  c.caracterbios('x', 0x07, 2000);
  c.ventana(4, 8, 77, 22);
  c.borraventana();
  char linea[32];
  for (int i = 0; i < 40; ++i) {
    c.colortexto(i % 16);
    std::snprintf(linea, sizeof linea, "linea %d\r\n", i);
    c.escribe(linea);
    if (i % 7 != 3 && i != 39) continue;  // reads between writes, and at the end
    SCOPED_TRACE(i);
    for (int f = 8; f <= 22; ++f) {
      int n = i - (22 - f) + 1;  // the line that row f shows, when the window has scrolled
      if (i < 14) n = f - 8;
      std::string esperado = "xxx" + std::string(74, ' ') + "xxx";
      if (n >= 0 && n <= i) {
        std::snprintf(linea, sizeof linea, "linea %d", n);
        esperado.replace(3, std::char_traits<char>::length(linea), linea);
        EXPECT_EQ(n % 16, c.en(4, f).atributo);
      }
      EXPECT_EQ(esperado, c.fila(f));
    }
    EXPECT_EQ(std::string(80, 'x'), c.fila(7));
    EXPECT_EQ(std::string(80, 'x'), c.fila(23));
  }
  c.escribe("fin");
  c.borrafinlinea();  // the row of the cursor, after scrolling, ends blank from the cursor on
  EXPECT_EQ("xxxfin" + std::string(71, ' ') + "xxx", c.fila(22));
}

TEST(consolavirtual, LongTextFillsRowAfterRow) {
  consolavirtual c;
  c.ventana(4, 8, 77, 22);
  c.colortexto(14);
  c.colorfondo(1);
  std::string texto;
  for (int i = 0; i < 150; ++i) texto += i % 37 == 5 ? '\x01' : i % 11 == 3 ? '\xB0' : static_cast<char>('A' + i % 26);
  c.escribe(texto.c_str());
  for (int i = 0; i < 150; ++i) {
    const celda& k = c.en(4 + i % 74, 8 + i / 74);
    ASSERT_EQ(static_cast<unsigned char>(texto[static_cast<std::size_t>(i)]), k.caracter) << i;
    ASSERT_EQ(0x1E, k.atributo) << i;
  }
  EXPECT_EQ(' ', c.en(6, 10).caracter);
  EXPECT_EQ(3, c.posx());
  EXPECT_EQ(3, c.posy());
}

// The row a scroll brings in is blank in the attribute of the scroll wherever no text went since, on
// either side of text written into it later and in another colour, and whether it is read at once or
// after it has moved up.
TEST(consolavirtual, ScrolledInRowIsBlankAroundTheTextWrittenIntoIt) {
  consolavirtual c;
  c.ventana(1, 1, 10, 2);
  c.colorfondo(1);
  c.escribe("uno\r\ndos\r\n");  // the window scrolls: the new bottom row is blank in 0x17
  c.colorfondo(2);
  c.irxy(4, 2);
  c.escribe("xy");  // in 0x27, with a gap before it
  c.escribe("\bz");  // back over what it wrote
  EXPECT_EQ("dos       ", c.fila(1).substr(0, 10));
  EXPECT_EQ("   xz     ", c.fila(2).substr(0, 10));
  const uint8_t esperado[10] = {0x17, 0x17, 0x17, 0x27, 0x27, 0x17, 0x17, 0x17, 0x17, 0x17};
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(esperado[col - 1], c.en(col, 2).atributo) << col;
  c.colorfondo(3);
  c.irxy(2, 2);
  c.escribe("w\r\n");  // not read in between: the row is blanked as it moves up
  EXPECT_EQ(" w xz     ", c.fila(1).substr(0, 10));
  EXPECT_EQ(0x17, c.en(10, 1).atributo);
  EXPECT_EQ(0x37, c.en(1, 2).atributo);
  EXPECT_EQ(std::string(10, ' '), c.fila(2).substr(0, 10));
}

// A presenter that shows no cells (plain mode) is handed every text; the console draws none of it.
TEST(consolavirtual, PresenterWithoutCellsIsOnlyHandedTheText) {
  struct sinceldas : presentador {
    std::string recibido;
    void salida(const char* texto, clasetexto) override { recibido += texto; }
  } vista;
  vista.veceldas = false;
  consolavirtual c;
  c.vista = &vista;
  c.escribe("uno\r\n");
  c.escribe("dos", clasetexto::error);
  EXPECT_EQ("uno\r\ndos", vista.recibido);
  EXPECT_EQ(std::string(COLUMNAS, ' '), c.fila(1));
}

// An error line wider than the window goes on in the next row at its last blank that fits, which is
// dropped, never inside a word; other text, and a word wider than a row, wrap at the edge.
TEST(consolavirtual, ErrorLineWrapsBetweenWords) {
  struct {
    const char* caso;
    clasetexto clase;
    const char* texto;
    const char* filas[3];  // the ten columns of the window in its first three rows
  } casos[] = {
      {"error line", clasetexto::error, "AVISO: no se ha calculado.\r\n", {"AVISO: no ", "se ha     ", "calculado."}},
      {"blank just past the edge", clasetexto::error, "uno dos tr cuatro", {"uno dos tr", "cuatro    ", "          "}},
      {"a word wider than a row", clasetexto::error, "a abcdefghijklm", {"a         ", "abcdefghij", "klm       "}},
      {"ordinary text", clasetexto::normal, "AVISO: no se ha calculado.", {"AVISO: no ", "se ha calc", "ulado.    "}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    consolavirtual v;
    v.ventana(11, 2, 20, 6);
    v.escribe(c.texto, c.clase);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.filas[i], v.fila(2 + i).substr(10, 10));
  }
}
