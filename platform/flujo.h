// flujo.h: the C library's streams as the old runtime had them, over the file seam. Text streams
// turn every "\n" written into CR LF; binary streams move the bytes as they are. Writes are buffered;
// an error on any write or on closing sticks to the stream and is reported by cierraflujo.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

struct flujo;

constexpr std::size_t TAMFLUJO = 64 * 1024;  // each stream's buffer, written out whole when full

// A printf result of any length: a short text stays in `corto`, a longer one goes to the heap.
struct textoformado {
  char corto[512];
  std::vector<char> largo;
  const char* texto = nullptr;  // the result, or nullptr when the format failed
};
void formatea(textoformado& t, const char* formato, va_list args) __attribute__((format(printf, 2, 0)));
// The same as a string, empty when the format failed.
std::string formateado(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// "w" text, a new file under the name; "a" text, appended to what the name holds; "wb" binary, a new
// file; "m" text, a new stored message (the name it is begun under); "rb" binary, a file of the
// program's own read back (never through a symbolic link). Returns nullptr when the file cannot be
// opened. What is written reaches its name when the run completes.
flujo* abreflujo(const char* nombre, const char* modo);
void escribeflujo(flujo* f, const char* texto);                                     // the text as it is
void escribetexto(flujo* f, const char* texto, std::size_t n);                      // n bytes of text
void imprimeflujo(flujo* f, const char* formato, ...) __attribute__((format(printf, 2, 3)));
void escribebytes(flujo* f, const void* bytes, std::size_t n);                       // binary: no translation
// Like fgets: up to n - 1 bytes, ending after a line feed; nullptr at the end of the file.
char* leeflujo(char* destino, int n, flujo* f);
int cierraflujo(flujo* f);  // 0, or -1 when a write or the close failed; the stream is freed either way
void cierraflujos();        // flushes and closes every stream still open: the normal end of the program
