/*
 * Tests the box styles and the frame drawing cell by cell on a virtual screen. The style table is
 * compared with drawn characters, and frames are read back as rows of code page 437 bytes. A spy
 * console also keeps the repeat counts, because a wrong count need not show in the cells.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux.h"
#include "screen/salida.h"
#include "testing/entorno.h"

// Records every count handed to the BIOS routine: a count of 0 would fill 65536 cells on the real thing.
struct consolaespia : consolavirtual {
  std::vector<int> cuentas;
  void caracterbios(uint8_t c, uint8_t atrib, int n) override {
    cuentas.push_back(n);
    consolavirtual::caracterbios(c, atrib, n);
  }
};

TEST(tablarec, MatchesTheDrawnCharactersOfEveryStyle) {
  // Each string follows the field order of estilorec: top, bottom, left, right, then the four
  // corners.
  const char* dibujos[17] = {"──││┌┐└┘", "═─││╒╕└┘", "──║│╓┐╙┘", "──│║┌╖└╜", "─═││┌┐╘╛", "═─│║╒╗└╜",
                             "═─║│╔╕╙┘", "─═║│╓┐╚╛", "─═│║┌╖╘╝", "──║║╓╖╙╜", "══││╒╕╘╛", "─═║║╓╖╚╝",
                             "══│║╒╗╘╝", "═─║║╔╗╙╜", "══║│╔╕╚╛", "══║║╔╗╚╝", "▄▀██▄▄▀▀"};
  for (std::size_t i = 0; i < tablarec.size(); ++i) {
    SCOPED_TRACE(i);
    const estilorec& r = tablarec[i];
    std::string s;
    for (uint8_t c : {r.arriba, r.abajo, r.izquierda, r.derecha, r.supizq, r.supder, r.infizq, r.infder})
      cp437autf8(c, s);
    EXPECT_EQ(dibujos[i], s);
  }
}

TEST(recuadro, DrawsCornersAndEdgesAndLeavesTheInside) {
  struct {
    const char* nombre;
    int x1, y1, x2, y2;
    std::vector<std::string> filas;  // columns 1 to 6 of rows 1 to 4
  } casos[] = {
      {"ordinary", 1, 1, 4, 4, {"\xDA\xC4\xC4\xBF..", "\xB3..\xB3..", "\xB3..\xB3..", "\xC0\xC4\xC4\xD9.."}},
      {"no inner width", 2, 1, 3, 3, {".\xDA\xBF...", ".\xB3\xB3...", ".\xC0\xD9...", "......"}},
      {"no side rows", 2, 2, 5, 3, {"......", ".\xDA\xC4\xC4\xBF.", ".\xC0\xC4\xC4\xD9.", "......"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    consolaespia espia;
    // Takes the place of the fixture's own console, so recuadro's writes reach the spy.
    pantalla = &espia;
    espia.caracterbios('.', 0x07, 2000);
    // Forgets the 2000-cell background fill (80 x 25), leaving only the counts that come from
    // recuadro.
    espia.cuentas.clear();
    settiporec(0);
    espia.colortexto(12);
    espia.colorfondo(1);
    EXPECT_EQ(0, recuadro(c.x1, c.y1, c.x2, c.y2));
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(c.filas[static_cast<std::size_t>(f - 1)], espia.fila(f).substr(0, 6)) << "row " << f;
    // Background 1 in the high four bits and foreground 12 in the low four: 1 * 16 + 12 = 0x1C.
    EXPECT_EQ(0x1C, atributo);
    EXPECT_EQ(0x1C, espia.en(c.x2, c.y2).atributo);
    // The frame from column 2 to column 3 has an inner width of 3 - 2 - 1 = 0; drawing its edges
    // anyway would record a 0 here.
    for (int n : espia.cuentas) EXPECT_GE(n, 1);
  }
}

TEST(recuadro, WithoutAChosenStyleDrawsAndKeepsStyle15) {
  entornoprueba e;
  recuadro(1, 1, 3, 3);
  EXPECT_EQ("\xC9\xCD\xBB", e.fila(1).substr(0, 3));
  EXPECT_EQ("\xC8\xCD\xBC", e.fila(3).substr(0, 3));
  // The default is made current, not just borrowed for one frame, so the pointer must now be set.
  EXPECT_EQ(&tablarec[15], recactual);
}

TEST(settiporec, AcceptsStyles0To16AndEndsWithAnErrorOtherwise) {
  struct {
    int estilo, codigo;
    const char* mensaje;
  } casos[] = {
      {0, -1, ""},
      {16, -1, ""},
      {17, CODIGOERROR, "settiporec( 17 ) : Tipo de recuadro no existente"},
      {-1, CODIGOERROR, "settiporec( -1 ) : Tipo de recuadro no existente"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estilo);
    entornoprueba e;
    EXPECT_EQ(c.codigo, e.codigosalida([&] { settiporec(c.estilo); }));
    EXPECT_EQ(c.mensaje, e.vista.normal);  // ordinary text: it reaches stdout in every mode
    // A rejected number ends the run before the assignment, so the pointer is still null from the
    // reset. The conditional also keeps 17 and -1 from indexing the table.
    EXPECT_EQ(c.codigo == CODIGOERROR ? nullptr : &tablarec[static_cast<std::size_t>(c.estilo)], recactual);
  }
}
