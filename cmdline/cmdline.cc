#include "cmdline/cmdline.h"

char fechaini[9];
char fechafin[9];
char filtrobbs[36];
char filtrogrupo;

void reiniciacmdline() {
  fechaini[0] = fechafin[0] = filtrobbs[0] = '\0';
  filtrogrupo = 0;
}
