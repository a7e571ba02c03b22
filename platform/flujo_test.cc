/*
 * Runs the streams against the files held in `e.fs`, checking line ends, errors told at close and
 * the cutting of lines.
 */
#include "platform/flujo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/entorno.h"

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
  flujo* a = abreflujo("T.TXT", "a");
  escribeflujo(a, "tres\n");
  cierraflujo(a);
  EXPECT_EQ("uno\r\n2\r\ntres\r\n", e.fs.ficheros["T.TXT"]);
}

TEST(flujo, WriteFailureIsReportedAtClose) {
  entornoprueba e;
  e.fs.nograba.insert("LLENO.TXT");
  flujo* f = abreflujo("LLENO.TXT", "w");
  ASSERT_NE(nullptr, f);
  // Six bytes with the CR, far below TAMFLUJO: they wait in the buffer, so the failure first shows
  // in cierraflujo's flush.
  escribeflujo(f, "algo\n");
  EXPECT_EQ(-1, cierraflujo(f));
  EXPECT_EQ(0, e.fs.abiertosahora());
}

TEST(flujo, ReadsLinesLikeFgets) {
  entornoprueba e;
  e.fs.ficheros["D.DAT"] = "cabecera\x1a\nALFA\nBETA";
  flujo* f = abreflujo("D.DAT", "rb");
  // Room for five bytes and the NUL, so the first line comes in two pieces; its Ctrl-Z is an
  // ordinary byte here.
  char l[6];
  std::vector<std::string> leidas;
  while (leeflujo(l, sizeof l, f)) leidas.emplace_back(l);
  cierraflujo(f);
  EXPECT_EQ((std::vector<std::string>{"cabec", "era\x1a\n", "ALFA\n", "BETA"}), leidas);
}
