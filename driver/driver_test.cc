#include "driver/driver.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "platform/testing.h"

static char* argumentos[] = {const_cast<char*>("nivaro"), nullptr};

TEST(nivaro, MissingConfigurationEndsWith255AndRestoresTheScreen) {
  entornoprueba e;
  e.con.cursorinicio = 6;
  e.con.cursorfin = 7;
  EXPECT_EQ(255, e.codigosalida([] { nivaro(1, argumentos); }));
  EXPECT_EQ("\r\n\nNIVARO.CFG no encontrado.\a\a\n", e.fs.error);
  EXPECT_EQ(std::string(80, ' '), e.fila(25));
  EXPECT_EQ(0x07, e.con.en(1, 25).atributo);
  EXPECT_EQ(0x07, e.con.en(80, 25).atributo);
  EXPECT_EQ(1, e.con.x);
  EXPECT_EQ(24, e.con.y);
  EXPECT_EQ(6, e.con.cursorinicio);  // the shape from before the run
  EXPECT_EQ(7, e.con.cursorfin);
}

TEST(nivaro, CompleteRunReturnsOneAndRestoresTheScreen) {
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = "";
  e.con.ventana(4, 8, 77, 22);
  e.con.colortexto(14);
  int codigo = 0;
  EXPECT_EQ(-1, e.codigosalida([&] { codigo = nivaro(1, argumentos); }));
  EXPECT_EQ(1, codigo);
  // No call in the log: the call report still closes with its totals on the screen.
  EXPECT_NE(std::string::npos, e.vista.normal.find("Total factura.:      0.00\r\n"));
  EXPECT_EQ(1, e.con.izq);
  EXPECT_EQ(80, e.con.der);
  EXPECT_EQ(0x07, e.con.atributoactual());
  EXPECT_EQ(24, e.con.y);
  EXPECT_EQ(0, e.dv.llamadas.size());  // no multitasker: no interrupt 15h call at all
}

TEST(nivaro, HidesTheCursorDuringTheRun) {
  entornoprueba e;
  guardacursor();
  EXPECT_GT(e.con.cursorinicio, e.con.cursorfin);
  restauracursor();
  EXPECT_EQ(6, e.con.cursorinicio);
}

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
