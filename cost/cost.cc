#include "cost/cost.h"

std::array<mesrec, 12> meses;
float costetotal;

void reiniciacost() {
  meses.fill(mesrec{});
  costetotal = 0.0f;
}
