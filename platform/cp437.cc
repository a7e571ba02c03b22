// Code page 437, the PC's characters, and Unicode: what both presenters show and what a NIVARO.CFG
// written in UTF-8 is read back into.
#include "platform/cp437.h"

// Code page 437, 0x80 to 0xFF.
static const char16_t altos[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The glyphs that the PC screen shows for the control codes 0x00 to 0x1F.
static const char16_t bajos[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

static void ponutf8(char16_t u, std::string& destino) {
  if (u < 0x80) {
    destino += static_cast<char>(u);
  } else if (u < 0x800) {
    destino += static_cast<char>(0xC0 | (u >> 6));
    destino += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    destino += static_cast<char>(0xE0 | (u >> 12));
    destino += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    destino += static_cast<char>(0x80 | (u & 0x3F));
  }
}

void cp437autf8(unsigned char c, std::string& destino) {
  if (c < 0x80) {
    destino += static_cast<char>(c);
    return;
  }
  ponutf8(altos[c - 0x80], destino);
}

void glifocp437(unsigned char c, std::string& destino) {
  if (c < 0x20)
    ponutf8(bajos[c], destino);
  else if (c == 0x7F)
    ponutf8(0x2302, destino);
  else
    cp437autf8(c, destino);
}


int cp437de(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int c = 0; c < 128; ++c)
    if (altos[c] == u) return 0x80 + c;
  return -1;
}

// The length of the UTF-8 sequence at p and its character in *u; 0 when the bytes there are none.
// A sequence cut by the end of the text meets its NUL, which is no continuation byte.
int secuenciautf8(const unsigned char* p, char32_t* u) {
  unsigned char c = p[0];
  if (c < 0x80) {
    *u = c;
    return 1;
  }
  int n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0) return 0;
  char32_t v = c & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  static const char32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are no UTF-8
  if (v < menor[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *u = v;
  return n;
}

int claseutf8(const char* texto) {
  int clase = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto); *p;) {
    char32_t u = 0;
    int n = secuenciautf8(p, &u);
    if (n == 0) return -1;
    if (n > 1) clase = 1;
    p += n;
  }
  return clase;
}

bool utf8acp437(char* texto) {
  unsigned char* d = reinterpret_cast<unsigned char*>(texto);
  bool completo = true;
  for (const unsigned char* p = d; *p;) {
    char32_t u = '?';
    int n = secuenciautf8(p, &u);
    p += n > 0 ? n : 1;  // a byte that begins no sequence counts as one '?'
    int c = cp437de(u);
    completo = completo && c >= 0;
    *d++ = static_cast<unsigned char>(c < 0 ? '?' : c);
  }
  *d = '\0';
  return completo;
}
