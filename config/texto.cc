// The small text routines of the configuration, shared with the log pass and the work file.
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/texto.h"
#include "platform/comunes.h"

void palabra(const char* texto, char* destino, int most, int n) {
  const char* p = texto;
  while (esblanco(*p)) ++p;
  for (int cuenta = 0; cuenta < n - 1 && *p;) {
    if (esblanco(*p)) {
      while (esblanco(*p)) ++p;
      ++cuenta;
    } else {
      ++p;
    }
  }
  int i = 0;
  while (i < most && p[i] && !esblanco(p[i])) {
    destino[i] = p[i];
    ++i;
  }
  destino[i] = '\0';
}

void quitaizq(char* texto) {
  char* p = texto;
  while (esblanco(*p)) ++p;
  if (p != texto) std::memmove(texto, p, std::strlen(p) + 1);
}

void quitader(char* texto) {
  std::size_t n = std::strlen(texto);
  while (n > 0 && esblanco(texto[n - 1])) --n;
  texto[n] = '\0';
}

static bool esespacio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // as the C library skips

// The integer the readers take from the text: where its digits begin and end (an empty run when it
// has none), and its sign.
static const char* enteroen(const char* texto, const char** digitos, bool* negativo) {
  const char* p = texto;
  while (esespacio(*p)) ++p;
  *negativo = false;
  if (*p == '+' || *p == '-') *negativo = (*p++ == '-');
  *digitos = p;
  while (esdigito(*p)) ++p;
  return p;
}

int32_t leelargo(const char* texto) {
  const char* p;
  bool negativo;
  const char* fin = enteroen(texto, &p, &negativo);
  // Gathered in 32 bits as the old runtime did: an overlong number wraps instead of saturating.
  uint32_t v = 0;
  for (; p < fin; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  if (negativo) v = 0u - v;
  return static_cast<int32_t>(v);
}

int16_t leeentero(const char* texto) {
  // Read in 32 bits; the low 16 are the setting.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(leelargo(texto))));
}

// The decimal number the readers take from the text: where it begins (its sign) and its decimal mark
// (nullptr without one); returns its end, or nullptr when it has no digit.
static const char* decimalen(const char* texto, const char** inicio, const char** marca) {
  const char* p = texto;
  while (esespacio(*p)) ++p;
  *inicio = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digitos = p;
  while (esdigito(*p)) ++p;
  bool hay = p > digitos;
  *marca = nullptr;  // the decimal mark: the point, or the comma every Spanish user writes
  if (*p == '.' || *p == ',') {
    *marca = p;
    ++p;
    const char* fraccion = p;
    while (esdigito(*p)) ++p;
    hay = hay || p > fraccion;
  }
  if (!hay) return nullptr;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (esdigito(*q)) {
      while (esdigito(*q)) ++q;
      p = q;
    }
  }
  return p;
}

float leedecimal(const char* texto) {
  // Decimal text only: "inf", "nan" and hexadecimal forms have no decimal digits and read as 0.0.
  const char *inicio, *marca;
  const char* p = decimalen(texto, &inicio, &marca);
  if (!p) return 0.0f;
  // Only the decimal text found above goes to strtod, which would also take hexadecimal forms, and
  // with the point it reads in any locale.
  std::string numero(inicio, p);
  if (marca) numero[static_cast<std::size_t>(marca - inicio)] = '.';
  return static_cast<float>(std::strtod(numero.c_str(), nullptr));
}

const char* finnumero(const char* texto, bool entero) {
  const char *a, *b;
  bool c;
  const char* fin = entero ? enteroen(texto, &a, &c) : decimalen(texto, &a, &b);
  if (!fin || (entero && fin == a)) return texto;  // no digit: nothing is taken
  return fin;
}
