// comprueba.h: -Comprueba, the sysop's look at NIVARO.CFG. The file is read by leeconfig exactly as a
// run reads it, with an observer that notes what the check needs as the reading goes. Then come the
// rate sheet (the tariff each call type gets at every half hour of every day type, and what calls of
// 1, 3, 5 and 10 minutes cost, priced by the run's own code) and every line read in a way its writer
// may not mean, with its number and its text. Nothing is written and no lock is taken.
#pragma once

// Reads NIVARO.CFG and shows the rate sheet and the warnings on the console as ordinary text; returns
// how many warnings there were. A file that cannot be read ends the program as it ends a run.
int compruebaconfig();

void reiniciacomprueba();
