#include "report/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "report/datos.h"

TEST(campocsv, QuotesWhereNeededAndGuardsFormulas) {
  struct {
    const char* valor;
    bool texto;
    const char* campo;
  } casos[] = {
      {"Club Norte", true, ",Club Norte"},
      {"", true, ","},
      {"Norte, Sur", true, ",\"Norte, Sur\""},
      {"El \"Rincon\"", true, ",\"El \"\"Rincon\"\"\""},
      {"dos\r\nlineas", true, ",\"dos\r\nlineas\""},
      {"=HYPERLINK(\"x\")", true, ",\"'=HYPERLINK(\"\"x\"\")\""},
      {"+34 91", true, ",'+34 91"},
      {"-Club-", true, ",'-Club-"},
      {"@SUMA", true, ",'@SUMA"},
      {"\t=1+2", true, ",'\t=1+2"},           // a spreadsheet drops the tab and reads the rest
      {"\r=1+2", true, ",\"'\r=1+2\""},
      {"a=b", true, ",a=b"},
      {"-4.62", false, ",-4.62"},              // a number is no formula
      {"Caf\x82 \xA4", true, ",Caf\xC3\xA9 \xC3\xB1"},  // code page 437 as UTF-8
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    std::string fila;
    campocsv(fila, c.valor, c.texto);
    EXPECT_EQ(c.campo, fila);
  }
  std::string fila;
  campocsv(fila, "=1", true, true);
  EXPECT_EQ("'=1", fila);  // the first field of a row has no ',' before it
}

static llamadadatos llamadalistada(const char* fecha, const float* coste) {
  return {fecha, "10:00:05", "Club Norte", "2:341/5", 'H', "Urbana", "NORM", 130, 3, coste, 0, 2000, 1000, 0};
}

TEST(filacsv, ListedCallGivesEveryField) {
  float coste = 13.86f;
  std::string fila;
  filacsv(fila, llamadalistada("21/10/91", &coste));
  EXPECT_EQ("1991-10-21,10:00:05,Club Norte,2:341/5,H,Urbana,NORM,130,3,13.86,1000,2000,si\r\n", fila);
}

// Nothing was priced for a BBS that NIVARO.CFG lacks: its type, tariff, seconds, steps and amount
// stay empty, never 0, so that no sum takes them for free calls.
TEST(filacsv, UnlistedCallLeavesThePricedFieldsEmpty) {
  llamadadatos ll{"24/10/91", "23:10:05", "Pixel Atico", "2:341/77", '\0', nullptr, nullptr, 0, 0, nullptr, 0,
                  20418, 116233, 3};
  std::string fila;
  filacsv(fila, ll);
  EXPECT_EQ("1991-10-24,23:10:05,Pixel Atico,2:341/77,,,,,,,116233,20418,no\r\n", fila);
}

TEST(filacsv, DatesInFourDigitsAndAmountsAsTheCallLinePrintsThem) {
  struct {
    const char* fecha;
    float coste;
    const char* comienzo;  // the date, ...
    const char* importe;   // ... and the amount
  } casos[] = {
      {"21/10/91", 23.1f, "1991-10-21,", ",23.10,"},
      {"01/01/80", 0.0f, "1980-01-01,", ",0.00,"},
      {"31/12/99", 0.375f, "1999-12-31,", ",0.38,"},
      {"29/02/00", 1234567.0f, "2000-02-29,", ",1234567.00,"},
      {"15/08/79", -4.62f, "2079-08-15,", ",-4.62,"},
      {" 5/09/91", 0.125f, "1991-09-05,", ",0.12,"},
      {"xx/10/91", 1.0f, "xx/10/91,", ",1.00,"},      // what the log gave, as it gave it
      {"-1/10/91", 1.0f, "'-1/10/91,", ",1.00,"},
      {"00/10/91", 1.0f, "00/10/91,", ",1.00,"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fecha);
    std::string fila;
    filacsv(fila, llamadalistada(c.fecha, &c.coste));
    EXPECT_EQ(0u, fila.rfind(c.comienzo, 0)) << fila;
    EXPECT_NE(std::string::npos, fila.find(c.importe)) << fila;
  }
}
