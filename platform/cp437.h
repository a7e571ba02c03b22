// cp437.h: the characters of code page 437 as Unicode, both ways.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// The byte as UTF-8, appended to the text; control codes stay what they are.
void cp437autf8(unsigned char c, std::string& destino);
// The glyph that a screen cell holding the byte shows, as UTF-8: control codes too (0x01 is a face).
void glifocp437(unsigned char c, std::string& destino);
// The code page 437 byte of a Unicode character (ASCII as itself), or -1 when it has none.
int cp437de(char32_t u);
// Printable ASCII, 0x20 to 0x7E: the same byte in code page 437, in UTF-8 and on the screen.
inline bool imprimible(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// The length of the text, and in *imprimibles whether every character of it is: in one walk.
inline std::size_t midetexto(const char* texto, bool* imprimibles) {
  const char* p = texto;
  while (imprimible(static_cast<unsigned char>(*p))) ++p;
  *imprimibles = *p == '\0';
  if (*p != '\0') p += std::strlen(p);
  return static_cast<std::size_t>(p - texto);
}
// Whether all n characters at texto are printable: one answer for the lot, no branch on each, which
// the compiler can take many characters at a time.
inline bool sonimprimibles(const char* texto, std::size_t n) {
  unsigned char fuera = 0;
  for (std::size_t i = 0; i < n; ++i) fuera |= !imprimible(static_cast<unsigned char>(texto[i]));
  return fuera == 0;
}
// A text with its length and whether every character of it is printable, as midetexto finds them;
// what makes a text often knows both already and hands them on, so that no one walks it again.
struct textomedido {
  const char* texto;
  std::size_t largo;
  bool imprimible;
};
inline textomedido mide(const char* texto) {
  textomedido t{texto, 0, false};
  t.largo = midetexto(texto, &t.imprimible);
  return t;
}

// The length of the UTF-8 sequence at p and its character in *u; 0 when the bytes there are none.
int secuenciautf8(const unsigned char* p, char32_t* u);
// -1 when the text is not UTF-8, 0 when it is ASCII, 1 when it is UTF-8 with some character beyond.
int claseutf8(const char* texto);
// A UTF-8 text in code page 437, in place; what the code page has not got becomes '?', and then false.
bool utf8acp437(char* texto);
