// formato.h: the fields of a call line written straight into a buffer, each exactly as its C format
// writes it, for a report that runs to millions of lines. Each writes at p, returns the end of what it
// wrote and writes no NUL; the field's width is a constant of the call, so that the blanks that pad it
// cost a few stores instead of a call into the C library.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char blancosformato[33] = "                                ";

// The characters of texto, at most maximo of them; the C library looks at them a word at a time.
inline std::size_t largotexto(const char* texto, std::size_t maximo) { return strnlen(texto, maximo); }

// n bytes, few of them: with moves of fixed sizes that overlap in the middle, never beyond either end.
inline void copiacorta(char* d, const char* s, std::size_t n) {
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(d, s, n);
      return;
    }
    std::memcpy(d, s, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// n characters right-aligned in ancho (not cut); left-aligned when izquierda.
template <int ancho>
char* alineatexto(char* p, const char* texto, std::size_t n, bool izquierda = false) {
  static_assert(ancho > 0 && ancho < static_cast<int>(sizeof blancosformato));
  if (n < static_cast<std::size_t>(ancho)) std::memcpy(p, blancosformato, ancho);
  char* q = (izquierda || n >= static_cast<std::size_t>(ancho)) ? p : p + (ancho - n);
  copiacorta(q, texto, n);
  return n >= static_cast<std::size_t>(ancho) ? p + n : p + ancho;
}

// The sign and digits of v, with a point before the last `decimales` digits and at least one digit
// before it, into destino (24 bytes); returns how many.
int cifrasnumero(char* destino, bool negativo, uint64_t v, int decimales);
// Below this magnitude an amount has its cents; from it on (and for NaN) the C library's digits.
inline constexpr double TOPECENTIMOS = 1e15;
// The hundredths of |valor| rounded as printf rounds (from the exact binary value, halves to even);
// false when |valor| is TOPECENTIMOS or more, or not a number.
bool centimosde(double valor, uint64_t* centimos);

// An amount in cents as "%N.2f" writes its decimal value: right-aligned in ancho, a '-' before a
// negative one, at least one digit before the point; at most 21 characters and the NUL.
struct textoimporte {
  char texto[32];
};
textoimporte importecentimos(int64_t centimos, int ancho);

inline constexpr char paresdecifras[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline constexpr uint64_t potenciasdediez[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                                 10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                                 100000000000ull, 1000000000000ull, 10000000000000ull,
                                                 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                                                 100000000000000000ull, 1000000000000000000ull,
                                                 10000000000000000000ull};

// The digits of v written backwards, two at a time, so that the last ends just before q; returns
// where the first begins.
inline char* cifrasatras(char* q, uint64_t v) {
  while (v >= 100) {
    std::memcpy(q -= 2, paresdecifras + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10)
    std::memcpy(q -= 2, paresdecifras + 2 * v, 2);
  else
    *--q = static_cast<char>('0' + v);
  return q;
}

// "%2.2d": at least two digits, a '-' before them for a negative number; at most 21 characters.
inline char* pondosdigitos(char* p, long valor) {
  bool negativo = valor < 0;
  uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  char t[40];  // any number fits in 24; the compiler is to see that no copy runs past the end
  char* q = cifrasatras(t + sizeof t, v);
  if (v < 10) *--q = '0';
  if (negativo) *--q = '-';
  std::size_t n = static_cast<std::size_t>(t + sizeof t - q);
  std::memcpy(p, q, n);
  return p + n;
}

// "%Ns": right-aligned in ancho, never cut.
template <int ancho>
char* ponderecha(char* p, const char* texto) {
  return alineatexto<ancho>(p, texto, std::strlen(texto));
}
// "%-N.Ns": the first ancho characters, left-aligned in ancho.
template <int ancho>
char* ponizquierdacorta(char* p, const char* texto) {
  return alineatexto<ancho>(p, texto, largotexto(texto, ancho), true);
}
// "%N.Ns": the first ancho characters, right-aligned in ancho.
template <int ancho>
char* ponderechacorta(char* p, const char* texto) {
  return alineatexto<ancho>(p, texto, largotexto(texto, ancho));
}
// "%Nld": right-aligned in ancho; at most 20 characters when wider.
template <int ancho>
char* ponlargo(char* p, long valor) {
  static_assert(ancho > 1 && ancho < 20);
  // The magnitude in unsigned arithmetic: the most negative long has no positive twin.
  bool negativo = valor < 0;
  uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  if (v < potenciasdediez[ancho - (negativo ? 1 : 0)]) {  // it fits the width: straight into place
    std::memcpy(p, blancosformato, ancho);
    char* q = cifrasatras(p + ancho, v);
    if (negativo) q[-1] = '-';
    return p + ancho;
  }
  char t[40];  // any number fits in 24; the compiler is to see that no copy runs past the end
  return alineatexto<ancho>(p, t, static_cast<std::size_t>(cifrasnumero(t, negativo, v, 0)));
}
// "%N.2f": the width or the number's own length, at most 43 characters for the value of a float and
// 313 for any double.
char* ponimportelargo(char* p, double valor, int ancho);
// The same for an amount below TOPECENTIMOS in magnitude whose cents centimosde has given.
template <int ancho>
char* ponimportecentimos(char* p, bool negativo, uint64_t centimos) {
  static_assert(ancho > 4 && ancho < 20);
  if (centimos < potenciasdediez[ancho - 1 - (negativo ? 1 : 0)]) {  // digits, point and sign fit
    std::memcpy(p, blancosformato, ancho);
    std::memcpy(p + ancho - 2, paresdecifras + 2 * (centimos % 100), 2);
    p[ancho - 3] = '.';
    char* q = cifrasatras(p + ancho - 3, centimos / 100);
    if (negativo) q[-1] = '-';
    return p + ancho;
  }
  char t[40];  // any number fits in 24; the compiler is to see that no copy runs past the end
  return alineatexto<ancho>(p, t, static_cast<std::size_t>(cifrasnumero(t, negativo, centimos, 2)));
}
template <int ancho>
char* ponimporte(char* p, double valor) {
  uint64_t centimos;
  if (!centimosde(valor, &centimos)) return ponimportelargo(p, valor, ancho);
  return ponimportecentimos<ancho>(p, std::signbit(valor), centimos);
}
// The same for an amount whose signed cents, as it prints them, are worked out already.
template <int ancho>
char* ponimporte(char* p, double valor, int64_t centimos) {
  if (!(std::fabs(valor) < TOPECENTIMOS)) return ponimportelargo(p, valor, ancho);
  uint64_t magnitud = centimos < 0 ? 0 - static_cast<uint64_t>(centimos) : static_cast<uint64_t>(centimos);
  return ponimportecentimos<ancho>(p, std::signbit(valor), magnitud);
}
