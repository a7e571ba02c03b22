#include "platform/tampon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/flujo.h"
#include "platform/linux.h"

static void guarda(void* destino, const char* bytes, std::size_t n) { static_cast<std::string*>(destino)->append(bytes, n); }

// Every buffer that fills and is handed on whole: plain mode's ordinary text and its error line, and
// the streams. A byte that becomes more than one falls at every position around the point where the
// buffer is full, from a few bytes before it to one after; the buffer lies in a larger block whose
// bytes after it must stay as they were, and the sanitizers watch every store.
TEST(tampon, NeverWritesPastItsEndWhereverAConvertedByteFalls) {
  struct {
    const char* nombre;
    std::size_t capacidad;
    void (*pon)(tampon&, const char*);
    char especial;
    std::string convertido;
  } casos[] = {
      {"plain mode's ordinary text", TAMPLANO, ponutf8, '\xC4', "\xE2\x94\x80"},  // ─, three bytes
      {"plain mode's error line", TAMERRORPLANO, ponutf8, '\xA4', "\xC3\xB1"},    // ñ, two bytes
      {"text stream", TAMFLUJO, [](tampon& t, const char* texto) { ponconcrlf(t, texto, std::strlen(texto)); }, '\n',
       "\r\n"},
  };
  constexpr std::size_t GUARDA = 64;
  for (const auto& c : casos) {
    std::vector<char> bloque(c.capacidad + GUARDA);
    for (std::size_t nivel = c.capacidad - 3; nivel <= c.capacidad + 1; ++nivel) {  // bytes held before
      for (std::size_t j = 0; j < 6; ++j) {                                           // where the byte falls
        SCOPED_TRACE(std::string(c.nombre) + ", " + std::to_string(nivel) + " held, special at " + std::to_string(j));
        std::fill(bloque.begin(), bloque.end(), '#');
        std::string fuera;
        tampon t{bloque.data(), c.capacidad, 0, guarda, &fuera};
        std::string antes(nivel, 'a'), despues = "bcdefg";
        despues[j] = c.especial;
        c.pon(t, antes.c_str());
        c.pon(t, despues.c_str());
        EXPECT_LE(t.usados, c.capacidad);
        EXPECT_EQ(std::string(GUARDA, '#'), std::string(bloque.data() + c.capacidad, GUARDA));
        vaciatampon(t);
        std::string esperado = antes + despues;
        esperado.replace(nivel + j, 1, c.convertido);
        ASSERT_EQ(esperado, fuera);
      }
    }
  }
}

// No escape sequence of a BBS name reaches a terminal: every control code but the line end is shown
// as the PC screen shows it.
TEST(ponutf8, KeepsTheLineEndAndShowsEveryOtherControlCode) {
  std::string fuera;
  char b[8];
  tampon t{b, sizeof b, 0, guarda, &fuera};
  const std::string texto = "a\r\n\a\bx\xB0\xDA\x01\x1b[2J\t\x7f";
  ponutf8(t, texto.c_str());
  vaciatampon(t);
  EXPECT_EQ("a\n•◘x░┌☺←[2J○⌂", fuera);
}
