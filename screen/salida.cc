/*
 * Formats console text and hands it, tagged with its kind, to the installed `pantalla`. Both
 * variadic functions go through escribeformato.
 */
#include "screen/salida.h"

#include <cstdarg>

#include "platform/flujo.h"

int16_t TEXTO, FONDO, REALZADO, REALZADOF, BORDE, BORDEF, AVISO, AVISOF;

void colores(int16_t texto, int16_t fondo) {
  pantalla->colortexto(texto);
  pantalla->colorfondo(fondo);
}

static void escribeformato(clasetexto clase, const char* formato, va_list args) __attribute__((format(printf, 2, 0)));
static void escribeformato(clasetexto clase, const char* formato, va_list args) {
  textoformado t;
  formatea(t, formato, args);
  // No text from the formatter means nothing is written.
  if (t.texto) pantalla->escribe(t.texto, clase);
}

void escribeconsola(clasetexto clase, const char* formato, ...) {
  va_list args;
  va_start(args, formato);
  escribeformato(clase, formato, args);
  va_end(args);
}

void muestraerror(const char* formato, ...) {
  colores(AVISO, AVISOF);
  // Comes after the colour change, so the cleared cells take the warning background up to the
  // window's edge.
  pantalla->borrafinlinea();
  va_list args;
  va_start(args, formato);
  escribeformato(clasetexto::error, formato, args);
  va_end(args);
  colores(TEXTO, FONDO);
}

void reiniciasalida() { TEXTO = FONDO = REALZADO = REALZADOF = BORDE = BORDEF = AVISO = AVISOF = 0; }
