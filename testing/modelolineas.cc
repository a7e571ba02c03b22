#include "testing/modelolineas.h"

#include <algorithm>

std::vector<std::string> lineasesperadas(const std::string& contenido) {
  std::string texto;
  for (char c : contenido) {
    if (c == '\x1a') break;
    if (c != '\r' && c != '\0') texto += c;
  }
  std::vector<std::string> lineas;
  std::size_t tomado = std::min<std::size_t>(4096, texto.size());
  std::string buffer = texto.substr(0, tomado);  // what the buffer holds, from its start
  std::size_t posicion = 0;                       // the first byte not handed out yet
  for (;;) {
    std::size_t salto = buffer.find('\n', posicion);
    if (salto != std::string::npos) {
      lineas.push_back(buffer.substr(posicion, salto - posicion));
      posicion = salto + 1;
      continue;
    }
    if (buffer.empty()) break;
    buffer.erase(0, posicion);  // the unfinished line moves to the start
    posicion = 0;
    std::size_t hueco = 4096 - buffer.size();
    if (hueco < 512) {  // cut: everything buffered is one line
      lineas.push_back(buffer);
      posicion = buffer.size();
      continue;
    }
    std::size_t antes = buffer.size();
    std::string nuevo = texto.substr(tomado, hueco / 512 * 512);
    tomado += nuevo.size();
    buffer += nuevo;
    salto = buffer.find('\n', antes);
    posicion = salto != std::string::npos ? salto + 1 : buffer.size();
    if (posicion == 0) break;
    lineas.push_back(buffer.substr(0, salto != std::string::npos ? salto : buffer.size()));
  }
  return lineas;
}
