#include "cost/dinero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The cents of an amount are those "%.2f" prints for it, whatever its exponent, so that a total made
// of them is the sum of the printed lines.
TEST(centimosimpresos, AreTheCentsTheAmountPrints) {
  // The last float whose cents fit 64 bits and the one after it, then random ones of every exponent.
  const float borde = std::ldexp(10737418.0f, 33);
  std::vector<float> importes = {borde, -borde, std::nextafter(borde, 1e30f), -std::nextafter(borde, 1e30f), 1e15f,
                                 -1e15f, std::numeric_limits<float>::infinity()};
  std::mt19937 azar(2024);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = static_cast<uint32_t>(azar());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    importes.push_back(
        i % 2 ? static_cast<float>(static_cast<double>(azar() % 100000) * 0.01 + static_cast<double>(azar() % 40) * 5.64)
              : f);
  }
  for (float f : importes) {
    if (std::isnan(f)) continue;
    char texto[512];  // the widest float prints in 43 characters
    std::snprintf(texto, sizeof texto, "%.2f", static_cast<double>(f));
    std::string impreso = texto;
    std::string cifras;
    for (char c : impreso)
      if (c >= '0' && c <= '9') cifras += c;
    int64_t esperado = INT64_MAX;  // what no 64 bits of cents hold, infinities included
    if (cifras.size() <= 19 && std::isfinite(f) && std::stoull(cifras) <= static_cast<uint64_t>(INT64_MAX))
      esperado = static_cast<int64_t>(std::stoull(cifras));
    if (impreso[0] == '-') esperado = -esperado;
    if (centimosimpresos(f) != esperado) FAIL() << "value " << f << ": " << impreso << " vs " << centimosimpresos(f);
  }
  EXPECT_EQ(0, centimosimpresos(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(0, centimosimpresos(-0.001f));  // "-0.00" is no cent
}

TEST(sumacentimos, HeldAtTheEndsInsteadOfOverflowing) {
  EXPECT_EQ(-2, sumacentimos(5, -7));
  EXPECT_EQ(INT64_MAX, sumacentimos(INT64_MAX, 1));
  EXPECT_EQ(INT64_MIN, sumacentimos(INT64_MIN, -1));
  EXPECT_EQ(-1, sumacentimos(INT64_MAX, INT64_MIN));
}

// The IVA to the cent, halves away from zero, and an invoice that is the total plus the IVA.
TEST(ivade, ToTheCentAndAnInvoiceThatAddsUp) {
  struct {
    int64_t importe;
    int16_t impuesto;
    int64_t iva, total;
  } casos[] = {
      {45150, 13, 5870, 51020},   // 5869.5 cents: in single precision 58.69 and 510.20
      {-45150, 13, -5870, -51020}, {5, 10, 1, 6},  {-5, 10, -1, -6}, {4, 10, 0, 4},
      {45150, 0, 0, 45150},       {45150, -13, -5870, 39280},  {100000, 12, 12000, 112000},
      {INT64_MAX, 2, 184467440737095516, INT64_MAX},  // the invoice held at the largest amount
      {INT64_MAX, 32767, INT64_MAX, INT64_MAX},       {INT64_MIN, 32767, -INT64_MAX, INT64_MIN},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.importe) + " " + std::to_string(c.impuesto));
    int64_t iva = ivade(c.importe, c.impuesto);
    EXPECT_EQ(c.iva, iva);
    EXPECT_EQ(c.total, sumacentimos(c.importe, iva));
  }
}
