// listabbs.h: the BBS that the log names and the configuration lacks, gathered in the work file
// NIVARO.DAT during the pass and listed at the end of the COSTES file.
#pragma once

struct flujo;

extern flujo* fdatos;  // the work file while the log is read

void anotabbs(const char* nombre);  // one call to an unlisted BBS; may end the program
void listabbs();                    // the list appended to COSTES, then the work file deleted
// One name read back, cut at "#" and stripped; kept once. Names beyond the 500 entries of the
// directory are kept after it, so that all are listed.
void agregabbs(char* linea);

void reinicialistabbs();
