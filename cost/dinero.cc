#include "cost/dinero.h"

#include <cmath>

#include "report/formato.h"

int64_t centimosimpresos(float importe) {
  double v = static_cast<double>(importe);
  uint64_t c;
  int64_t centimos;
  if (centimosde(v, &c)) {
    centimos = static_cast<int64_t>(c);
  } else if (std::isnan(v)) {
    return 0;
  } else {
    // From 1e15 on a float is a whole number, which prints as it stands; no float lies between the
    // last whole number of units whose cents fit and the double this bound becomes.
    double a = std::fabs(v);
    centimos = a <= static_cast<double>(INT64_MAX / 100) ? static_cast<int64_t>(a) * 100 : INT64_MAX;
  }
  return std::signbit(v) ? -centimos : centimos;
}

int64_t ivade(int64_t importe, int16_t tasa) {
  // On magnitudes: importe = q * 100 + r, so importe * p / 100 = q * p + r * p / 100, and r * p is
  // small for any rate; what is past 64 bits is held at the largest amount.
  uint64_t a = importe < 0 ? 0 - static_cast<uint64_t>(importe) : static_cast<uint64_t>(importe);
  uint64_t p = static_cast<uint64_t>(tasa < 0 ? -static_cast<int32_t>(tasa) : tasa);
  uint64_t resto = a % 100 * p;
  uint64_t v;
  bool desborda = __builtin_mul_overflow(a / 100, p, &v) ||
                  __builtin_add_overflow(v, resto / 100 + (resto % 100 >= 50 ? 1 : 0), &v) ||
                  v > static_cast<uint64_t>(INT64_MAX);
  int64_t magnitud = desborda ? INT64_MAX : static_cast<int64_t>(v);
  return (importe < 0) != (tasa < 0) ? -magnitud : magnitud;
}
