// log.h: the pass over the mailer log that finds every outgoing call and hands it to the pricing.
#pragma once

#include <cstdint>

struct fecharec {
  uint8_t dia;   // the two day characters converted
  uint8_t mes;   // 1 to 12
  int16_t anio;  // the two year characters converted, 91
};
extern fecharec fechaactual;  // the latest date line; all 0 before the first one
extern const char* direccionactual;  // the node address of the call being priced; "" outside one
// What the pass tells the run beside the totals.
struct resumenlog {
  // The calls before the first date line of the log that connected (their next line is a connect
  // line), whatever the filters: they have no date to be priced on, and the run says how many it
  // left out.
  int32_t sinfecha;
  // The call still connected where the log ends, not priced: its time and BBS name; empty for none.
  char abiertahora[9], abiertanombre[36];
  bool nomailer;  // the log has lines, but not one date line nor call line
  bool ninguna;   // -BBS or -GRP was given and no call line passed it
};

resumenlog procesalog();  // the whole pass; ends the program on a missing log or a bad date line

void leefecha(const char* linea, char* fecha);  // fecha holds 9: "%2.2s/%2.2d/%2.2s"; sets fechaactual
int16_t diasemana(const char* linea);           // 0 Monday to 6 Sunday, -1
void tiempoconexion(char* destino, const char* inicio, const char* fin);  // destino holds 16
int comparafecha(const char* a, const char* b);  // <0, 0, >0 on dd/mm/yy texts

void reinicialog();
