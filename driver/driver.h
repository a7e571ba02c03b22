// driver.h: the run from start to exit and the routine that ends every run.
#pragma once

// The main sequence; returns 1 after a complete run, and after -Comprueba 0 when it found nothing to
// warn of, CODIGOERROR when it did.
int nivaro(int argc, char** argv);

// The screen of the run once the configuration is read: the light shade over the whole screen in
// the text colours, the title panel on top, and the work window left as the current text window.
void preparapantalla();

// The end of every run, complete or stopped by an error, registered as the program's one exit
// routine: the screen put back in order, every report file and message still open flushed and
// closed, and whatever the run wrote and did not put in place removed.
void finejecucion();

void restaurapantalla();  // whole screen, 7 on 0, row 25 blank, cursor to 1,24
void guardacursor();      // saves the cursor shape, then hides the cursor
void restauracursor();    // the saved shape back
