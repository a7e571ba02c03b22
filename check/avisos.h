// avisos.h: what the pieces of the check share: its warnings, its output, the notes it takes while
// leeconfig reads the file (each at the line being read, lineacfg), and the small texts of its lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct bbsrec;

// Every line of the check fits an 80-column terminal with a column to spare.
constexpr std::size_t ANCHO = 79;
constexpr int MINUTOSDIA = 24 * 60;

struct aviso {
  int linea;  // 0: of the whole file
  std::string texto;
};
extern std::vector<aviso> avisos;
void avisa(std::string texto);  // a warning of the line being read
extern std::string claveactual;  // the keyword of the keyword line being read; empty on other lines

void escribelinea(const std::string& texto);
// The text in lines of at most ANCHO columns, broken at blanks; the lines after the first begin with
// `sangria` blanks. A word longer than a line is cut where the line ends.
void escribeajustado(std::string texto, std::size_t sangria);

std::string palabraentera(const char* linea, int n);         // the n-th word of the line, whole
std::string enumera(const std::vector<std::string>& partes);  // "4", "4 y 6", "4, 5 y 6"
std::string hora(int minuto);                                 // HH:MM of a minute of the day

// The notes of the reading, as leeconfig's observer hears them (config.h says when each comes).
void notaclave(const char* clave, const char* valor);
void notacabecera();
void notavalor(const char* valor, bool entero);
void notapalabra(const char* linea, int n, const char* leida, bool entero);
void notabanda(const char* dias, const char* linea);
void notatipo(const char* linea);
void notabbs(const bbsrec* b, const char* linea);
void notadiafestivo(const char* linea, int n, const char* leida, bool cabe);
void notafestivo(int mes, int anio, const char* linea, int leidos, bool condias);

// A line that a section reader takes whose first word is a keyword written without its '+': warned
// of as read by `lee` inside `seccion`; true when it was one.
bool avisasinmas(const char* linea, const char* seccion, const char* lee);
extern std::vector<int> lineasbanda;  // the line of each band

// What the whole file leaves, once it is read: each piece adds its warnings.
void avisarepetidos();
void avisantar();
void analizabandas();
void analizadirectorio();
void hojatarifas();  // the rate sheet, written out
// IVA by date: the periods of IVA at the top of the rate sheet, and a day given two rates.
void periodosiva();
void avisaivarepetido();

// Each piece forgets what it noted of the last file.
void olvidaclaves(const char* log);  // log: the -Log option, which wins over every LOG line
void olvidabandas();
void olvidadirectorio();
