// transaccion.h: what a run writes into folders it shares with a tosser, an editor and cron. Every
// file goes under a temporary name beside its final one, created new and never through a symbolic
// link, and is put in place only when the run completes: messages first, each under the number free
// at that moment, then the reports and the work file. A run that does not complete leaves every file
// as it was; the temporaries of runs whose process no longer exists (killed, or the power went) are
// removed from a folder the first time a run writes into it. Paths here are Linux paths, resolved.
#pragma once

#include <string>

enum class clasefinal { informe, mensaje };

// A new temporary for the file `final` (or for the next message of its folder): its descriptor, or -1.
// `nombre` is the name as the program wrote it, for the error that names a file that failed.
int createmporal(const std::string& final, const char* nombre, clasefinal clase, bool agregando);
// The descriptor of a file the run has written and not put in place yet, opened anew with `banderas`;
// -2 when the run deleted it, -1 when the run has not touched it.
int abrependiente(const std::string& final, int banderas);
// Deleted when the run completes, if it is there then; what the run wrote under it is dropped now.
void borraalfinal(const std::string& final, const char* nombre);

// Everything put in place; false at the first file that cannot be, whose name and kind are then in
// *nombre and *clase (what is already in place stays, the rest is removed).
bool confirmatodo(std::string* nombre, clasefinal* clase);
void descartatodo();  // every temporary still there removed: the run did not complete

// The same, from a signal handler: only unlink() on names kept ready for it.
void descartaurgente();

// The state a process starts with: every temporary still there removed, no folder swept yet.
void reiniciatransaccion();
