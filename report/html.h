// html.h: the HTML page of the run's costs, for the sysop's browser: one self-contained page in
// Spanish, its style and its charts (inline SVG) inside it, no script and nothing fetched from
// anywhere. The calls are added up in cents as the run goes, so the page is as large for a log of
// millions of calls as for one of ten: it holds sums, never a row per call.
#pragma once

#include <string>

struct flujo;
struct llamadadatos;

void acumulahtml(const llamadadatos& ll);  // the call added to the sums of the page
// The whole page, from those sums, the directory's entries and the run's totals.
void escribehtml(flujo* f);

// A text of a file (code page 437) appended as HTML text: UTF-8, with & < > " and ' as character
// references and control codes as the glyphs the screen shows for them.
void escapahtml(std::string& destino, const char* texto);

void reiniciahtml();
