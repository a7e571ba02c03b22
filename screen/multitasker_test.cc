/*
 * Checks the version probe and the pause's call order against the fake multitasker's record.
 */
#include "screen/multitasker.h"

#include <gtest/gtest.h>

#include "testing/entorno.h"

TEST(dvpausa, IssuesTheThreeCallsInOrder) {
  entornoprueba e;
  e.dv.respuesta = 0x021A;
  EXPECT_EQ(0x021A, dvversion());
  dvpausa();
  EXPECT_EQ((std::vector<uint16_t>{0x101A, 0x1000, 0x1025}), e.dv.llamadas);
}
