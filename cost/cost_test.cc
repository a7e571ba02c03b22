#include "cost/cost.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "log/identifica.h"
#include "log/log.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/nodos.h"

TEST(horaenbanda, BothEndsIncludedToTheMinute) {
  struct {
    const char *hora, *inicio, *fin;
    bool dentro;
  } casos[] = {
      {"13:59:59", "08:00", "13:59", true},  {"14:00:00", "08:00", "13:59", false},
      {"14:00:30", "08:00", "14:00", true},  {"14:00:30", "14:00", "22:00", true},
      {"07:59:59", "08:00", "13:59", false}, {"08:00:00", "08:00", "13:59", true},
      {"23:00:00", "22:00", "07:59", false}, {"03:00:00", "22:00", "07:59", false},  // never past midnight
      {"8:30:00", "8:30", "9:00", true},     {"08:305", "08:30", "08:30", true},   // two minute digits only
      {"0800", "00:00", "23:59", false},     {"08:00:00", "0800", "23:59", false},  // a text without ':'
      {"12:00:00", "08:00", "2400", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.hora) + " " + c.inicio + "-" + c.fin);
    EXPECT_EQ(c.dentro, horaenbanda(c.hora, c.inicio, c.fin));
  }
}

TEST(segundosconexion, MinutesAndSecondsPlusTheStartCharge) {
  struct {
    const char* conexion;
    int16_t inicial;
    int32_t segundos;
  } casos[] = {
      {"2:00", 0, 120},  {" 0:01", 0, 1},  {"\t1:5", 0, 65},  {"1:50", 10, 120}, {"2", 0, 120},
      {"", 0, 0},        {":30", 0, 30},   {"0:05", -10, 0},  // a negative total counts 0
      {"600:00", 0, 36000},                                    // beyond 16 bits
      {"99999999999:00", 0, INT32_MAX},
      {"59:59", 0, 3599},  {"100:00", 0, 6000}, {"123:45", 0, 7425}, {"600:20", 0, 36020},
      {"1:15:20", 0, 4520}, {"1:15:2", 0, 75},  // hours only with two digits of minutes and seconds
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conexion);
    INITCONEXION = c.inicial;
    EXPECT_EQ(c.segundos, segundosconexion(c.conexion));
  }
  INITCONEXION = 0;
}

TEST(pasosllamada, RaisedToTheNextWholeStep) {
  struct {
    int32_t segundos;
    float paso;
    int32_t pasos;
  } casos[] = {
      {120, 60.0f, 2}, {121, 60.0f, 3}, {0, 60.0f, 0}, {125, 60.0f, 3},
      {7, 0.7f, 10},   // 10.00000017 exactly, 10 once stored as single: not raised
      {40000, 1.0f, 40000}, {2000000000, 0.001f, INT32_MAX},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.segundos);
    EXPECT_EQ(c.pasos, pasosllamada(c.segundos, c.paso));
  }
}

// Bands: LU-VI 08:00-13:59 A; LU-VI 14:00-23:59 B; SA-DO all day C; FE all day A. The pricing
// starts with them as a run starts after its configuration.
static void tarifasdeprueba() {
  const tarifarec b[] = {{0x1F, "08:00", "13:59", "A"},
                         {0x1F, "14:00", "23:59", "B"},
                         {0x60, "00:00", "23:59", "C"},
                         {0x80, "00:00", "23:59", "A"}};
  for (const auto& x : b) bandas[static_cast<std::size_t>(nbandas++)] = x;
  const char* ids[] = {"A", "B", "C"};
  for (const char* id : ids) copiatexto(listatarifas[ntar++], id);
  iniciacost();
}

TEST(eligebanda, FirstBandOfTheDayAndTimeThatPricesTheType) {
  entornoprueba e;
  tarifasdeprueba();
  tiporec todas{"Local", 1.0f, {60.0f, 120.0f, 240.0f}};
  tiporec sinb{"Nacional", 1.0f, {60.0f, 0.0f, 240.0f}};
  struct {
    int16_t dia;
    const char* hora;
    const tiporec* tipo;
    int tarifa;
  } casos[] = {
      {1, "13:59:59", &todas, 0}, {1, "14:00:00", &todas, 1}, {5, "14:00:00", &todas, 2},
      {DIAFESTIVO, "14:00:00", &todas, 0},
      {1, "14:00:00", &sinb, -1},     // B does not price the type, and nothing after it fits a Tuesday
      {1, "14:00:00", nullptr, 1},    // an unlisted BBS takes any step length
      {-1, "10:00:00", &todas, -1},   // an unknown weekday is in no day set
      {0, "07:00:00", &todas, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.dia) + " " + c.hora);
    EXPECT_EQ(c.tarifa, eligebanda(c.dia, c.hora, c.tipo));
  }
}

TEST(eligebanda, UnknownIdentifierEndsTheRun) {
  entornoprueba e;
  tarifasdeprueba();
  ntar = 1;  // hides B and C from the list
  iniciacost();
  EXPECT_EQ(0, eligebanda(1, "10:00:00", nullptr));
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { eligebanda(1, "15:00:00", nullptr); }));
  EXPECT_EQ("ERROR en identificador de tarifa\r\n", e.vista.error);
}

// Which band decided, for the check of NIVARO.CFG: a tariff outside the list is told, not fatal.
TEST(bandallamada, TellsTheBandThatDecidesWithoutEndingTheRun) {
  entornoprueba e;
  tarifasdeprueba();
  ntar = 2;  // hides C
  iniciacost();
  tiporec sina{"Nacional", 1.0f, {0.0f, 120.0f, 240.0f}};
  struct {
    int16_t dia, hh, mm;
    const tiporec* tipo;
    int banda, tarifa;
  } casos[] = {
      {1, 13, 59, &sina, -1, 0},       // A does not price the type; B starts at 14:00
      {1, 14, 0, &sina, 1, 1},
      {DIAFESTIVO, 10, 0, &sina, -1, 0},
      {DIAFESTIVO, 10, 0, nullptr, 3, 0},
      {5, 10, 0, &sina, 2, -1},        // C is out of the list: the run would stop there
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.dia) + " " + std::to_string(c.hh) + ":" + std::to_string(c.mm));
    int tarifa = 0;
    EXPECT_EQ(c.banda, bandallamada(c.dia, c.hh, c.mm, c.tipo, &tarifa));
    if (c.banda >= 0) {
      EXPECT_EQ(c.tarifa, tarifa);
    }
  }
  EXPECT_EQ("", e.vista.error);
}

TEST(iniciacost, MonthReportStartsTheMonthTotalsAtZero) {
  for (const char* cfg : {"COSTE_MES meses.txt\n", ""}) {
    SCOPED_TRACE(cfg);
    entornoprueba e;
    meses[3] = mesrec{7, 250};
    EXPECT_EQ(-1, leeconfigprueba(e, cfg));
    EXPECT_EQ(cfg[0] ? 0 : 7, meses[3].llamadas);
    EXPECT_EQ(cfg[0] ? 0 : 250, meses[3].centimos);
  }
}

TEST(esfestivo, FollowsTheDateAndTheHolidays) {
  entornoprueba e;
  festivos[static_cast<std::size_t>(nfestivos++)] = festivorec{91, 25, 12};
  struct {
    uint8_t dia, mes;
    bool festivo;
  } fechas[] = {{25, 12, true}, {24, 12, false}, {25, 11, false}, {25, 12, true}, {1, 1, false}};
  for (const auto& f : fechas) {
    fechaactual = fecharec{f.dia, f.mes, 91};
    EXPECT_EQ(f.festivo, esfestivo()) << int(f.dia) << "/" << int(f.mes);
  }
  festivos[static_cast<std::size_t>(nfestivos++)] = festivorec{91, 1, 1};  // a holiday added on the day
  EXPECT_TRUE(esfestivo());
  fechaactual.anio = 92;
  EXPECT_FALSE(esfestivo());
}

static bbsrec* unabbs(entornoprueba& e) {
  fechaactual = fecharec{5, 9, 91};
  return nodominimo(e);
}

TEST(anotallamada, AddsTheCallToTheEntryTheTotalAndItsMonth) {
  entornoprueba e;
  bbsrec* b = unabbs(e);
  copiatexto(COSTE_MES, "MESES.TXT");
  bbsactual = b;
  anotallamada("Club", "05/09/91", 9, 3, "10:00:00", "2:05", 100, 200);
  EXPECT_EQ(3100, b->centimos);  // 3 steps of 10 and the fixed charge
  EXPECT_EQ(1, b->llamadas);
  EXPECT_EQ(100, b->enviados);
  EXPECT_EQ(200, b->recibidos);
  EXPECT_EQ(3100, costetotal);
  bbsactual = nullptr;  // an unlisted BBS counts in its month only
  anotallamada("Otra", "05/09/91", 9, 3, "10:00:00", "2:05", 100, 200);
  bbsactual = b;
  // The same month of another year is a month of its own; two year digits name 1980 to 2079.
  for (int16_t anio : {int16_t{92}, int16_t{0}, int16_t{79}, int16_t{80}}) {
    fechaactual.anio = anio;
    anotallamada("Club", "05/09/92", 9, 3, "10:00:00", "0:00", 0, 0);
  }
  EXPECT_EQ(3500, costetotal);
  EXPECT_EQ(2, totalmes(1991, 9).llamadas);
  EXPECT_EQ(3100, totalmes(1991, 9).centimos);
  for (int anio : {1992, 2000, 2079, 1980}) {
    EXPECT_EQ(1, totalmes(anio, 9).llamadas);
    EXPECT_EQ(100, totalmes(anio, 9).centimos);
  }
  EXPECT_EQ(5, b->llamadas);
  anotallamada("Club", "05/09/92", 0, 3, "10:00:00", "0:00", 0, 0);  // before any date line: no month
  int32_t todas = 0;
  for (const mesrec& m : meses) todas += m.llamadas;
  EXPECT_EQ(6, todas);
}

TEST(anotallamada, MonthsStayZeroWithoutTheMonthReport) {
  entornoprueba e;
  bbsactual = unabbs(e);
  anotallamada("Club", "05/09/91", 9, 3, "10:00:00", "2:05", 0, 0);
  EXPECT_EQ(0, totalmes(1991, 9).llamadas);
  EXPECT_EQ(0, totalmes(1991, 9).centimos);
}

TEST(anotallamada, EveryTotalIsTheSumOfThePrintedAmounts) {
  entornoprueba e;
  bbsrec* b = unabbs(e);
  bbsactual = b;
  PRECIOPASO = 0.1f;
  tipos[0].fijo = 0.0f;
  b->llamadas = 32767;
  for (int i = 0; i < 10; ++i) anotallamada("Club", "05/09/91", 9, 3, "10:00:00", "0:30", 0, 0);
  EXPECT_EQ(100, costetotal);  // ten lines of 0.10; single sums made 1.0000001
  EXPECT_EQ(100, b->centimos);
  EXPECT_EQ(32777, b->llamadas);  // no wrap at 16 bits
}

// Counts of calls at and past the 16-bit edges, and bytes past 2 GiB, for one BBS and its month.
TEST(anotallamada, CountsAndBytesKeepTheirWholeValue) {
  for (int32_t n : {32767, 32768, 65536}) {
    SCOPED_TRACE(n);
    entornoprueba e;
    bbsrec* b = unabbs(e);
    copiatexto(COSTE_MES, "MESES.TXT");
    bbsactual = b;
    for (int32_t i = 0; i < n; ++i) anotallamada("Club", "05/09/91", 9, 3, "10:00:00", "0:30", 70000, 1500000000);
    EXPECT_EQ(n, b->llamadas);
    EXPECT_EQ(n, totalmes(1991, 9).llamadas);
    EXPECT_EQ(int64_t{70000} * n, b->enviados);
    EXPECT_EQ(int64_t{1500000000} * n, b->recibidos);
  }
}

// Long logs: a hundred thousand lines of 0.10 bill 10000.00, where single-precision sums drift;
// an amount that prints as 0.00 adds no cent.
TEST(anotallamada, TotalsInWholeCentsDoNotDrift) {
  struct {
    float paso;
    int32_t llamadas;
    int64_t centimos;
  } casos[] = {{0.1f, 100000, 1000000}, {5.64f, 100000, 56400000}, {0.004f, 1000, 0}, {0.006f, 3, 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.paso);
    entornoprueba e;
    bbsrec* b = unabbs(e);
    copiatexto(COSTE_MES, "MESES.TXT");
    bbsactual = b;
    PRECIOPASO = c.paso;
    tipos[0].fijo = 0.0f;
    for (int32_t i = 0; i < c.llamadas; ++i) anotallamada("Club", "05/09/91", 9, 3, "10:00:00", "0:30", 0, 0);
    EXPECT_EQ(c.centimos, costetotal);
    EXPECT_EQ(c.centimos, b->centimos);
    EXPECT_EQ(c.centimos, totalmes(1991, 9).centimos);
  }
}

TEST(anotallamada, NoBandEndsTheRunWithTheCall) {
  entornoprueba e;
  bbsactual = unabbs(e);
  bandas[0].dias = 0x1F;  // Monday to Friday only
  AVISO = 14;
  AVISOF = 4;
  EXPECT_EQ(CODIGOERROR, e.codigosalida([] { anotallamada("Club", "07/09/91", 9, 5, "10:00:00", "2:05", 0, 0); }));
  EXPECT_EQ(
      "No se ha encontrado una tarifa que sea valida para esta\r\n"
      "llamada. Revise que su configuracion es correcta.\r\n"
      "Fecha: 07/09/91  Hora: 10:00:00  BBS: Club\r\n",
      e.vista.error);
  EXPECT_EQ(0x4E, e.con.en(1, 3).atributo);   // the line of the call in the warning colours,
  EXPECT_EQ(0x4E, e.con.en(80, 3).atributo);  // its row cleared in them first
  EXPECT_EQ(0, costetotal);
}
