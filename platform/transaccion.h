// transaccion.h: what a run writes into folders it shares with a tosser, an editor and cron. Every
// file goes under a temporary name beside its final one, created new and never through a symbolic
// link, and is put in place only when the run completes, as one decision: messages first, each under
// the number free at that moment, then the reports and the work file. A run that does not complete
// leaves every file as it was.
//
// The commit keeps a journal in the node folder (the current folder), so that a run cut off in the
// middle of it (killed, or the power went) is undone by the next one: before the first final name
// changes every temporary, every old file kept for the undo and their folders are on disk, and so is
// the journal; each message number is added to it, on disk, just before that message is placed.
//
// Each temporary is held with flock() by the run that made it; a folder's temporaries that nobody
// holds are removed the first time a run writes into it. Paths here are Linux paths, resolved.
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

// Everything put in place; false when some file cannot be, whose name and kind are then in *nombre
// and *clase: every step already made is undone, and every final name is as it was. From its start
// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait: a run that has begun its commit completes it.
bool confirmatodo(std::string* nombre, clasefinal* clase);
void descartatodo();  // every temporary still there removed: the run did not complete

// The same, from a signal handler: only unlink() on names kept ready for it.
void descartaurgente();

// What a commit cut off in the node folder left. With `deshacer` (under the folder's lock) it is
// undone, as if that run had not happened; without, nothing changes. 0: there was none, or only the
// cleaning of a commit that had completed (done now with `deshacer`); 1: there was one (undone with
// `deshacer`); -1: an undo step failed, the journal stays and *fallo names the file.
int recuperadiario(bool deshacer, std::string* fallo);

// The state a process starts with: every temporary still there removed, no folder swept yet, the
// signals that the commit holds let go.
void reiniciatransaccion();
