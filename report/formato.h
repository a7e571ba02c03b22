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

// The characters of texto, at most maximo of them.
inline std::size_t largotexto(const char* texto, std::size_t maximo) {
  std::size_t n = 0;
  while (n < maximo && texto[n]) ++n;
  return n;
}

// n characters right-aligned in ancho (not cut); left-aligned when izquierda.
template <int ancho>
char* alineatexto(char* p, const char* texto, std::size_t n, bool izquierda = false) {
  static_assert(ancho > 0 && ancho < static_cast<int>(sizeof blancosformato));
  if (n < static_cast<std::size_t>(ancho)) std::memcpy(p, blancosformato, ancho);
  char* q = (izquierda || n >= static_cast<std::size_t>(ancho)) ? p : p + (ancho - n);
  for (std::size_t i = 0; i < n; ++i) q[i] = texto[i];
  return n >= static_cast<std::size_t>(ancho) ? p + n : p + ancho;
}

// The sign and digits of v, with a point before the last `decimales` digits and at least one digit
// before it, into destino (24 bytes); returns how many.
int cifrasnumero(char* destino, bool negativo, uint64_t v, int decimales);
// The hundredths of |valor| rounded as printf rounds (from the exact binary value, halves to even);
// false when |valor| is 1e15 or more, or not a number.
bool centimosde(double valor, uint64_t* centimos);

// "%Ns": right-aligned in ancho, never cut.
template <int ancho>
char* ponderecha(char* p, const char* texto) {
  return alineatexto<ancho>(p, texto, largotexto(texto, SIZE_MAX));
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
  char t[24];
  // The magnitude in unsigned arithmetic: the most negative long has no positive twin.
  uint64_t v = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  return alineatexto<ancho>(p, t, static_cast<std::size_t>(cifrasnumero(t, valor < 0, v, 0)));
}
// "%N.2f": the width or the number's own length, at most 43 characters for the value of a float and
// 313 for any double.
char* ponimportelargo(char* p, double valor, int ancho);
template <int ancho>
char* ponimporte(char* p, double valor) {
  uint64_t centimos;
  if (!centimosde(valor, &centimos)) return ponimportelargo(p, valor, ancho);
  char t[24];
  return alineatexto<ancho>(p, t, static_cast<std::size_t>(cifrasnumero(t, std::signbit(valor), centimos, 2)));
}
