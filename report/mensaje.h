// mensaje.h: the reports as FidoNet stored messages in the NETMAIL folder, 190-byte header first.
#pragma once

#include <cstdint>

struct flujo;

extern flujo* fmensaje;           // the one open message; nullptr again once its report has closed it
extern char rutamensaje[128];     // the path of the latest message created, for error lines

void creamensaje(int tipo);  // 1 calls, 2 cost per BBS, 3 cost per month; ends the program on failure
// The path of the next message file, one above the highest number present; rutamensaje holds any.
void nombremensaje(char* destino, int capacidad);
// Zone, net, node and point of the address; ends the program when the zone or the net is missing.
void partedireccion(const char* direccion, int16_t* zona, int16_t* red, int16_t* nodo, int16_t* punto);
void fechamensaje(char* destino);  // destino holds 20: "03 Mar 94  09:41:00"

void reiniciamensaje();
