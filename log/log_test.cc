#include "log/log.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing.h"

TEST(leefecha, TakesDayMonthAndYearFromTheirColumns) {
  struct {
    const char* linea;
    const char* fecha;
    int dia, mes, anio;
    int16_t semana;
  } casos[] = {
      {"----------  Thu 05 Sep 91, mailer", "05/09/91", 5, 9, 91, 3},
      {"----------  Sun 31 Dec 00", "31/12/00", 31, 12, 0, 6},
      {"----------  sun  1 Jan 92", " 1/01/92", 1, 1, 92, -1},  // day and year as they stand
      {"----------  Mon 07 Feb 9", "07/02/ 9", 7, 2, 9, 0},
      {"----------  Mo  07 Feb", "07/02/  ", 7, 2, 0, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    entornoprueba e;
    char fecha[9];
    leefecha(c.linea, fecha);
    EXPECT_STREQ(c.fecha, fecha);
    EXPECT_EQ(c.dia, fechaactual.dia);
    EXPECT_EQ(c.mes, fechaactual.mes);
    EXPECT_EQ(c.anio, fechaactual.anio);
    EXPECT_EQ(c.semana, diasemana(c.linea));
  }
}

TEST(leefecha, UnknownMonthEndsTheRun) {
  const char* lineas[] = {"----------  Thu 05 sep 91", "----------  Thu 05 Se", "--"};
  for (const char* linea : lineas) {
    SCOPED_TRACE(linea);
    entornoprueba e;
    char fecha[9];
    EXPECT_EQ(1, e.codigosalida([&] { leefecha(linea, fecha); }));
    EXPECT_EQ("ERROR en formato de fecha:\r\n" + std::string(linea) + std::string(74 - std::strlen(linea), ' ') + "\r\n",
              e.vista.error);
  }
}

TEST(comparafecha, YearThenMonthThenDay) {
  struct {
    const char *a, *b;
    int signo;
  } casos[] = {
      {"05/09/91", "05/09/91", 0}, {"06/09/91", "05/09/91", 1}, {"31/08/91", "01/09/91", -1},
      {"01/01/92", "31/12/91", 1}, {"31/12/99", "01/01/00", 1},  // two digits: 00 comes before 99
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    int r = comparafecha(c.a, c.b);
    EXPECT_EQ(c.signo, (r > 0) - (r < 0));
  }
}

TEST(tiempoconexion, EndStampMinusConnectStamp) {
  struct {
    const char *inicio, *fin, *tiempo;
  } casos[] = {
      {"14:02:20", "14:07:27", "05:07"},   {"14:00:00", "16:05:00", "125:00"},
      {"08:00:00", "18:00:00", "600:00"},  // beyond 16 bits of seconds
      {"23:59:50", "00:00:05", "00:15"},   // past midnight
      {"14:02:20", "14:02:20", "00:00"},   {"14:02", "14:03:01", "01:01"},  // missing seconds count 0
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.inicio) + " " + c.fin);
    char tiempo[16];
    tiempoconexion(tiempo, c.inicio, c.fin);
    EXPECT_STREQ(c.tiempo, tiempo);
  }
}
