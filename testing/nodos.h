// nodos.h: configurations read into the fixture, for tests that need a node to work on.
#pragma once

#include <string>

#include "testing/entorno.h"

// Reads the text as NIVARO.CFG of the fake file system, and starts the pricing after it as a run
// does: the exit code, or -1 when all of it was taken.
int leeconfigprueba(entornoprueba& e, const std::string& texto);
struct bbsrec;
// A node with the log FD.LOG, steps at 10, one band for every day and time, the call type Local (fixed
// charge 1, steps of 60 seconds) and its one BBS Club, whose entry it returns.
bbsrec* nodominimo(entornoprueba& e);

// The report a stored message carries: what follows its header and the control lines (^A) that open
// its text; "" for a message shorter than its header.
std::string textomensaje(const std::string& mensaje);
