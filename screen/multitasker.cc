/*
 * Forwards the version probe and the pause's interrupt calls to the installed `tareas`.
 */
#include "screen/multitasker.h"

#include "platform/platform.h"

uint8_t dvpresente = 0;

uint16_t dvversion() { return tareas->version(); }

void dvpausa() {
  tareas->interrupcion15(0x101A);
  tareas->interrupcion15(0x1000);
  tareas->interrupcion15(0x1025);
}
