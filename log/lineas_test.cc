/*
 * Runs the line reader over contents placed in the test environment's file table and compares the
 * lines it hands out with the expected list. The cases cover the text mode's rules, lines that
 * meet the end of the 4096-byte buffer, a long file read in small pieces and a missing file.
 */
#include "log/lineas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"

static std::vector<std::string> lineasde(entornoprueba& e, const std::string& contenido) {
  e.fs.ficheros["F.TXT"] = contenido;
  ficherolineas* f = abrelineas("F.TXT");
  std::vector<std::string> lineas;
  // A failed open gives a marker, since an empty list is the right answer for an empty file.
  if (!f) return {"<no abre>"};
  while (char* l = leelinea(f)) lineas.emplace_back(l);
  // Once it has said "none", it keeps saying so.
  if (leelinea(f) != nullptr) lineas.emplace_back("<otra vez>");
  cierralineas(f);
  return lineas;
}

TEST(leelinea, EdgeCasesOfTheTextMode) {
  using v = std::vector<std::string>;
  struct {
    const char* nombre;
    std::string contenido;
    v lineas;
  } casos[] = {
      {"empty file", "", v{}},
      {"no final line feed", "abc", v{"abc"}},
      {"CR LF and an empty line", "abc\r\n\r\ndef\r\n", v{"abc", "", "def"}},
      {"CR inside a line", "a\rb\n", v{"ab"}},
      {"Ctrl-Z ends the file", std::string("abc\n\x1a" "def\n"), v{"abc"}},
      {"NUL dropped", std::string("a\0b\nc", 5), v{"ab", "c"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    entornoprueba e;
    EXPECT_EQ(c.lineas, lineasde(e, c.contenido));
  }
}

TEST(leelinea, LongFirstLineIsCutAtTheBuffer) {
  entornoprueba e;
  // No line feed falls within the first 4096 bytes, so the line is cut there and 5000 - 4096 = 904
  // remain.
  std::string largo(5000, 'x');
  auto lineas = lineasde(e, largo + "\nfin\n");
  ASSERT_EQ(3u, lineas.size());
  EXPECT_EQ(4096u, lineas[0].size());
  EXPECT_EQ(904u, lineas[1].size());
  EXPECT_EQ("fin", lineas[2]);
}

TEST(leelinea, LineCompletedAcrossARefill) {
  entornoprueba e;
  // With its line feed this takes 4091 bytes, so the first fill holds just 5 bytes of segunda,
  // which move to the front before the refill.
  std::string primera(4090, 'a');
  std::string segunda = "bcdefghijklmnop";  // starts near the end of the first 4096 bytes
  auto lineas = lineasde(e, primera + "\n" + segunda + "\n");
  ASSERT_EQ(2u, lineas.size());
  EXPECT_EQ(primera, lineas[0]);
  EXPECT_EQ(segunda, lineas[1]);
}

TEST(leelinea, LongMixedFileMatchesAPlainSplit) {
  entornoprueba e;
  e.fs.maximolectura = 777;  // the operating system hands out odd amounts
  std::string contenido;
  std::vector<std::string> esperadas;
  unsigned semilla = 12345;
  for (int i = 0; i < 3000; ++i) {
    // Unsigned wrapping makes the lengths repeatable: 0 to 299, too short to be cut.
    semilla = semilla * 1103515245u + 12345u;
    std::string l(static_cast<std::size_t>((semilla >> 16) % 300), static_cast<char>('a' + i % 26));
    esperadas.push_back(l);
    contenido += l + ((i % 3) ? "\r\n" : "\n");
  }
  EXPECT_EQ(esperadas, lineasde(e, contenido));
}

TEST(abrelineas, MissingFileGivesNoneAndLeavesNothingOpen) {
  entornoprueba e;
  EXPECT_EQ(nullptr, abrelineas("NADA.TXT"));
  EXPECT_EQ(0, e.fs.abiertosahora());
}
