#include "config/tarifas.h"

#include <gtest/gtest.h>

TEST(diasbanda, RangesRunForwardWithinOneWeek) {
  struct {
    const char* texto;
    uint8_t dias;
  } casos[] = {
      {"lu-vi", 0x1F}, {"LU-VI", 0x1F}, {"VI-LU", 0x70},   {"SA", 0x20}, {"LU-LU", 0x01},
      {"FE", 0x80},    {"FE-DO", 0x80}, {"festivo", 0x80}, {"LU-VIERNES", 0x7F},
      {"XX", 0x00},    {"XX-VI", 0x00}, {"LUNES-VI", 0x1F}, {"L", 0x00},  {"", 0x00},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.dias, diasbanda(c.texto));
  }
}

TEST(horavalida, HourUpTo24AndMinuteUpTo60) {
  struct {
    const char* texto;
    int valida;
  } casos[] = {{"8:30", 1},  {"24:00", 1}, {"24:60", 1}, {"12:60", 1}, {"", 1},     {"9", 1},
               {"25:00", 0}, {"12:61", 0}, {"-1:00", 0}, {"12:-5", 0}, {"12x99", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valida, horavalida(c.texto));
  }
}
