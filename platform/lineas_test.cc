#include "platform/lineas.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/linux.h"
#include "testing/entorno.h"
#include "testing/modelolineas.h"
#include "testing/programa.h"

static std::vector<std::string> lineasde(entornoprueba& e, const std::string& contenido) {
  e.fs.ficheros["F.TXT"] = contenido;
  ficherolineas* f = abrelineas("F.TXT");
  std::vector<std::string> lineas;
  if (!f) return {"<no abre>"};
  while (char* l = leelinea(f)) {
    lineas.emplace_back(l);
    EXPECT_EQ(lineas.back().size(), static_cast<std::size_t>(f->largo));
  }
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
  std::string largo(5000, 'x');
  auto lineas = lineasde(e, largo + "\nfin\n");
  ASSERT_EQ(3u, lineas.size());
  EXPECT_EQ(4096u, lineas[0].size());
  EXPECT_EQ(904u, lineas[1].size());
  EXPECT_EQ("fin", lineas[2]);
}

TEST(leelinea, LineCompletedAcrossARefill) {
  entornoprueba e;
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
    semilla = semilla * 1103515245u + 12345u;
    std::string l(static_cast<std::size_t>((semilla >> 16) % 300), static_cast<char>('a' + i % 26));
    esperadas.push_back(l);
    contenido += l + ((i % 3) ? "\r\n" : "\n");
  }
  EXPECT_EQ(esperadas, lineasde(e, contenido));
}

// Files of every shape the reader meets: lines long and short around the buffer's size, CR inside
// lines and before line feeds, NUL bytes, runs of line feeds, a Ctrl-Z somewhere, read sizes of the
// operating system that fall anywhere.
TEST(leelinea, AnyFileGivesTheLinesOfTheBuffer) {
  std::mt19937 azar(2024);
  const std::size_t largos[] = {0, 1, 7, 8, 9, 46, 511, 512, 3583, 3584, 3585, 4095, 4096, 4097, 5000, 9000};
  for (int vuelta = 0; vuelta < 300; ++vuelta) {
    std::string contenido;
    int lineas = static_cast<int>(azar() % 60);
    for (int i = 0; i < lineas; ++i) {
      std::size_t n = azar() % 4 == 0 ? largos[azar() % std::size(largos)] : azar() % 120;
      for (std::size_t k = 0; k < n; ++k) {
        auto r = azar() % 200;
        contenido += r == 0 ? '\r' : r == 1 ? '\0' : r == 2 ? '\t' : r == 3 ? '\x1b' : static_cast<char>('a' + k % 26);
      }
      contenido += vuelta % 3 == 0 ? "\n" : "\r\n";
    }
    if (vuelta % 10 == 0 && !contenido.empty()) contenido.insert(azar() % contenido.size(), 1, '\x1a');
    SCOPED_TRACE(vuelta);
    entornoprueba e;
    e.fs.maximolectura = vuelta % 2 ? static_cast<int>(1 + azar() % 70000) : 0;
    ASSERT_EQ(lineasesperadas(contenido), lineasde(e, contenido));
  }
}

// On Linux the file is read in blocks of a mebibyte: the lines are the same, lines across a block's
// end and files of many blocks included, and a file closed half read leaves nothing behind.
TEST(leelinea, FileReadAheadGivesTheSameLines) {
  entornoprueba e;
  doslinux real;
  sistema = &real;
  carpetaprueba temporal;
  const std::string& carpeta = temporal.ruta;
  std::mt19937 azar(99);
  for (int vuelta = 0; vuelta < 12; ++vuelta) {
    std::string contenido;
    std::size_t tam = vuelta < 4 ? azar() % 5000 : 100000 + azar() % 3000000;
    while (contenido.size() < tam) {
      std::size_t n = azar() % 8 == 0 ? azar() % 6000 : azar() % 90;
      for (std::size_t k = 0; k < n; ++k) {
        auto r = azar() % 500;
        contenido += r == 0 ? '\r' : r == 1 ? '\0' : static_cast<char>('a' + k % 26);
      }
      contenido += azar() % 2 ? "\r\n" : "\n";
    }
    if (vuelta == 11) contenido.insert(contenido.size() / 2, 1, '\x1a');
    SCOPED_TRACE(vuelta);
    std::string ruta = carpeta + "/F" + std::to_string(vuelta) + ".LOG";
    escribefichero(ruta, contenido);
    ficherolineas* f = abrelineas(ruta.c_str());
    ASSERT_NE(nullptr, f);
    std::vector<std::string> lineas;
    while (char* l = leelinea(f)) lineas.emplace_back(l);
    EXPECT_EQ(nullptr, leelinea(f));
    EXPECT_FALSE(errorlineas(f));
    cierralineas(f);
    ASSERT_EQ(lineasesperadas(contenido), lineas);
    f = abrelineas(ruta.c_str());  // closed with most of it still ahead
    ASSERT_NE(nullptr, f);
    leelinea(f);
    cierralineas(f);
  }
}

TEST(abrelineas, MissingFileGivesNoneAndLeavesNothingOpen) {
  entornoprueba e;
  EXPECT_EQ(nullptr, abrelineas("NADA.TXT"));
  EXPECT_EQ(0, e.fs.abiertosahora());
}
