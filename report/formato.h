// formato.h: the fields of a call line written straight into a buffer, each exactly as its C format
// writes it, for a report that runs to millions of lines. Each function writes at p, returns the end of
// what it wrote and writes no NUL; the caller's buffer has room for the widest value (see each).
#pragma once

#include <cstddef>

// "%Ns": right-aligned in ancho, never cut.
char* ponderecha(char* p, const char* texto, int ancho);
// "%-N.Ns": the first ancho characters, left-aligned in ancho.
char* ponizquierdacorta(char* p, const char* texto, int ancho);
// "%N.Ns": the first ancho characters, right-aligned in ancho.
char* ponderechacorta(char* p, const char* texto, int ancho);
// "%Nld": right-aligned in ancho; at most 20 characters beyond the width.
char* ponlargo(char* p, long valor, int ancho);
// "%N.2f" in the default rounding (from the exact binary value, halves to even): the width or the
// number's own length, which is at most 43 characters for the value of a float, 313 for any double.
char* ponimporte(char* p, double valor, int ancho);
