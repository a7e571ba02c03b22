#include "screen/salida.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/entorno.h"

TEST(muestraerror, ClearsOnlyTheFirstRowAndUsesTheWarningColours) {
  entornoprueba e;
  AVISO = 15;
  AVISOF = 4;
  TEXTO = 7;
  FONDO = 0;
  e.con.caracterbios('#', 0x07, 160);  // rows 1 and 2 full
  e.con.irxy(5, 1);
  muestraerror("ab\r\n%s", "c");
  EXPECT_EQ("####ab" + std::string(74, ' '), e.fila(1));
  EXPECT_EQ("c" + std::string(79, '#'), e.fila(2));
  EXPECT_EQ(0x4F, e.con.en(5, 1).atributo);
  EXPECT_EQ(0x4F, e.con.en(80, 1).atributo);
  EXPECT_EQ(0x07, e.con.atributoactual());  // back to the text colours
  EXPECT_EQ("ab\r\nc", e.vista.error);     // the presenter knows it is an error line
}
