// cp437.h: the characters of code page 437 as Unicode, both ways.
#pragma once

#include <string>

// The byte as UTF-8, appended to the text; control codes stay what they are.
void cp437autf8(unsigned char c, std::string& destino);
// The glyph that a screen cell holding the byte shows, as UTF-8: control codes too (0x01 is a face).
void glifocp437(unsigned char c, std::string& destino);
// The code page 437 byte of a Unicode character (ASCII as itself), or -1 when it has none.
int cp437de(char32_t u);
// Printable ASCII, 0x20 to 0x7E: the same byte in code page 437, in UTF-8 and on the screen.
inline bool imprimible(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// Whether every character of the text is.
inline bool textoimprimible(const char* texto) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
  while (imprimible(*p)) ++p;
  return *p == '\0';
}
