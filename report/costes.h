// costes.h: the closing reports, cost per BBS (COSTE_BBS) and cost per month (COSTE_MES), each to its
// file and, with NETMAIL set, to a stored message.
#pragma once

extern const char* const nombresmes[12];  // "Enero" to "Diciembre"

void informebbs();  // ends the program when the file cannot be created
void informemes();
