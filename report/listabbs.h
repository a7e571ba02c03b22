// listabbs.h: the BBS that the log names and the configuration lacks, gathered in the work file
// NIVARO.DAT during the pass and listed at the end of the COSTES file.
#pragma once

struct flujo;

extern flujo* fdatos;  // the work file while the log is read

void anotabbs(const char* nombre);  // one call to an unlisted BBS; may end the program
void listabbs();                    // the list appended to COSTES, then the work file deleted
void agregabbs(char* linea);        // one name read back; kept once

void reinicialistabbs();
