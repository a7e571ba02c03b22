// cp437.h: the characters of code page 437 as Unicode, both ways.
#pragma once

#include <string>

// The byte as UTF-8, appended to the text; control codes stay what they are.
void cp437autf8(unsigned char c, std::string& destino);
// The glyph that a screen cell holding the byte shows, as UTF-8: control codes too (0x01 is a face).
void glifocp437(unsigned char c, std::string& destino);
// The code page 437 byte of a Unicode character (ASCII as itself), or -1 when it has none.
int cp437de(char32_t u);

// The length of the UTF-8 sequence at p and its character in *u; 0 when the bytes there are none.
int secuenciautf8(const unsigned char* p, char32_t* u);
// -1 when the text is not UTF-8, 0 when it is ASCII, 1 when it is UTF-8 with some character beyond.
int claseutf8(const char* texto);
// A UTF-8 text in code page 437, in place; what the code page has not got becomes '?', and then false.
bool utf8acp437(char* texto);
