/*
 * Gathers figures call by call and turns them into one HTML page, with its charts as inline SVG
 * and the same figures in tables. reiniciahtml clears the counters, acumulahtml then takes each
 * call, and escribehtml comes last, building the page in a string that it writes in one go. The
 * counters of this file feed the heading, the notes and the grid of weekday and hour; the month
 * totals, the directory and costetotal come from the pricing. Names from the configuration and the
 * directory go through escapahtml, while fixed text and numbers go in through pon, which escapes
 * nothing.
 */
#include "report/html.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/directorio.h"
#include "config/tarifas.h"
#include "cost/cost.h"
#include "cost/dinero.h"
#include "cost/iva.h"
#include "platform/comunes.h"
#include "platform/cp437.h"
#include "platform/flujo.h"
#include "report/costes.h"
#include "report/datos.h"
#include "report/formato.h"
#include "report/informe.h"

// Calls and their cost, in cents, of one cell of a chart.
struct sumarec {
  int32_t llamadas;
  int64_t centimos;
};

static sumarec cuadricula[7][24];  // weekday (Monday first) by the hour the call began
// llamadas counts each call given to acumulahtml; sinlistar counts those among them that came
// without a coste.
static int32_t llamadas, sinlistar;
static int32_t fueracuadricula;  // calls whose weekday or hour the log did not give
static int32_t sinmes;           // calls that are in no month of the month totals
static int primerdia, ultimodia;  // yyyymmdd of the earliest and the latest call, 0 before the first

static const char* const nombresdia[7] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
static const char* const mescorto[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                         "jul", "ago", "sep", "oct", "nov", "dic"};

// Needed before the first call of a log, or its figures would add to those of the previous one.
void reiniciahtml() {
  std::memset(cuadricula, 0, sizeof cuadricula);
  llamadas = sinlistar = fueracuadricula = sinmes = 0;
  primerdia = ultimodia = 0;
}

// Counts wrap past 32 bits (suma32) instead of overflowing, which no log of calls reaches.
static void suma(sumarec& s, int64_t centimos) {
  s.llamadas = suma32(s.llamadas, 1);
  s.centimos = sumacentimos(s.centimos, centimos);
}

// The hour of HH:MM:SS, or -1.
static int horade(const char* hora) {
  // The tests stop at the first character that does not match, so a text shorter than three
  // characters is not read past its NUL. "09:41:37" gives 9 and "24:00:00" gives -1; minutes and
  // seconds are not looked at.
  if (!esdigito(hora[0]) || !esdigito(hora[1]) || hora[2] != ':') return -1;
  int h = (hora[0] - '0') * 10 + (hora[1] - '0');
  return h < 24 ? h : -1;
}

// The tests are independent of each other: a call without a coste still enters the grid, and one
// whose hour cannot be read still moves the first and last dates. A call is either in one cell or
// in fueracuadricula, so the cells and that counter together add up to llamadas.
void acumulahtml(const llamadadatos& ll) {
  llamadas = suma32(llamadas, 1);
  if (!ll.coste) sinlistar = suma32(sinlistar, 1);
  int hora = horade(ll.hora);
  if (ll.diasemana >= 0 && ll.diasemana < 7 && hora >= 0)
    suma(cuadricula[ll.diasemana][hora], ll.centimos);
  else
    fueracuadricula = suma32(fueracuadricula, 1);
  int dia, mes, anio;
  if (fechanumeros(ll.fecha, &dia, &mes, &anio)) {
    // With the year first, comparing the numbers compares the dates: 3 March 1994 is 19940303,
    // below 19940401.
    int n = anio * 10000 + mes * 100 + dia;
    // Zero stands for no date yet and is below any date, so the earliest needs its own test for it
    // and the latest does not.
    if (primerdia == 0 || n < primerdia) primerdia = n;
    if (n > ultimodia) ultimodia = n;
  }
}

// Appends to destino. The text is read as CP437, one byte to a character, and each byte without a
// meaning in HTML becomes its glyph. Text already in UTF-8, such as nombresdia, must not come
// through here, since each byte of an accented letter would be converted on its own. Both kinds of
// quote are escaped, so the result also fits inside an attribute.
void escapahtml(std::string& destino, const char* texto) {
  // Unsigned, because where char is signed the CP437 codes from 128 up would be negative.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto); *p; ++p) {
    switch (*p) {
      case '&': destino += "&amp;"; break;
      case '<': destino += "&lt;"; break;
      case '>': destino += "&gt;"; break;
      case '"': destino += "&quot;"; break;
      case '\'': destino += "&#39;"; break;
      default: glifocp437(*p, destino);
    }
  }
}

// The page is built in memory, a few tens of kilobytes whatever the log, and written in one piece.
static void pon(std::string& s, const char* formato, ...) __attribute__((format(printf, 2, 3)));
// The format attribute on the declaration makes the compiler check the arguments against the
// format. When formatea leaves no text, nothing is appended.
static void pon(std::string& s, const char* formato, ...) {
  textoformado t;
  va_list args;
  va_start(args, formato);
  formatea(t, formato, args);
  va_end(args);
  if (t.texto) s += t.texto;
}

// Width 0 asks for no padding, so 45150 gives "451.50" with no blanks before it.
static std::string importe(int64_t centimos) { return importecentimos(centimos, 0).texto; }

static const char* palabrallamadas(int32_t n) { return n == 1 ? "llamada" : "llamadas"; }

// A date of yyyymmdd as dd/mm/yyyy.
static std::string fechalarga(int n) {
  char t[40];  // room for any int, though the date has its widths
  // 19940303 splits into 3, 3 and 1994 and gives "03/03/1994".
  std::snprintf(t, sizeof t, "%02d/%02d/%04d", n % 100, n / 100 % 100, n / 10000);
  return t;
}

// A date of the command line, dd/mm/yy, as dd/mm/yyyy.
static std::string fechaopcion(const char* fecha) {
  int dia, mes, anio;
  // What fechanumeros does not take as a date comes back as it was typed, so the result can hold
  // any character and has to be escaped by the caller.
  if (!fechanumeros(fecha, &dia, &mes, &anio)) return fecha;
  return fechalarga(anio * 10000 + mes * 100 + dia);
}

// Leaves body and main open; escribehtml closes them after the footer.
static void cabecera(std::string& s) {
  s += "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Even a name that escaped its escaping could fetch or run nothing.
  s += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
  s += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Coste de las llamadas";
  if (SISTEMA[0] || DIRECCI[0]) s += " de ";
  escapahtml(s, SISTEMA[0] ? SISTEMA : DIRECCI);
  // The policy above admits inline styles and nothing else, so the fonts are those already on the
  // reader's system. A script, an image or a style sheet added to the page would not load until
  // the policy allowed it.
  s += "</title>\n<style>\n"
       "body{font-family:system-ui,'DejaVu Sans',Arial,sans-serif;color:#1d2733;background:#f5f6f8;margin:0}\n"
       "main{max-width:1240px;margin:0 auto;padding:16px 20px}\n"
       "h1{font-size:24px;margin:0 0 4px}h2{font-size:16px;margin:0 0 8px}\n"
       "header p{margin:2px 0;color:#4a5766}\n"
       ".totales{display:flex;gap:12px;margin:12px 0;padding:0}\n"
       ".totales div{flex:1;background:#fff;border:1px solid #d5dbe2;border-radius:6px;padding:8px 14px}\n"
       ".totales dt{font-size:13px;color:#4a5766}.totales dd{margin:0;font-size:24px;font-weight:600}\n"
       ".fila{display:flex;gap:12px;margin:12px 0}.fila>*{flex:1;min-width:0}\n"
       "figure,section{background:#fff;border:1px solid #d5dbe2;border-radius:6px;margin:0;padding:10px 14px}\n"
       "figure{margin:12px 0}.fila figure{margin:0}svg{display:block;width:100%;height:auto}\n"
       "svg text{font-size:11px;fill:#1d2733}.valor{font-size:10px;fill:#4a5766}\n"
       ".nota{font-size:13px;color:#8a4b00}\n"
       "table{border-collapse:collapse;width:100%;font-size:13px}\n"
       "th,td{padding:3px 6px;border-bottom:1px solid #e3e7ec;text-align:right}\n"
       "th:first-child,td:first-child{text-align:left}tfoot td{font-weight:600;border-top:2px solid #9aa5b1}\n"
       "details{font-size:12px;margin-top:6px}footer{font-size:12px;color:#6b7785;margin:12px 0}\n"
       "</style>\n</head>\n<body>\n<main>\n";
}

static void presentacion(std::string& s, const ivafactura& iva, int64_t factura) {
  s += "<header>\n<h1>Coste de las llamadas</h1>\n<p id=\"nodo\">";
  bool algo = false;
  // Writes one part of the node's line, or nothing when its value is empty. The dot goes before a
  // part only when another is already there, so a node with only DIRECCI starts with "Nodo " and
  // no stray separator. Only valor is escaped; antes is fixed text.
  auto parte = [&](const char* antes, const char* valor) {
    if (!valor[0]) return;
    if (algo) s += " · ";
    s += antes;
    escapahtml(s, valor);
    algo = true;
  };
  parte("", SISTEMA);
  parte("Nodo ", DIRECCI);
  parte("Sysop: ", SYSOP);
  if (!algo) s += "Nodo sin nombre";
  s += "</p>\n<p id=\"periodo\">";
  // A date of the command line goes before the one seen in the log, and each end is chosen by
  // itself: with only fechaini given, the period runs from it to the latest call. An end that
  // neither source gives stays empty and selects one of the shorter phrases below.
  std::string desde = fechaini[0] ? fechaopcion(fechaini) : primerdia ? fechalarga(primerdia) : "";
  std::string hasta = fechafin[0] ? fechaopcion(fechafin) : ultimodia ? fechalarga(ultimodia) : "";
  if (!desde.empty() && !hasta.empty()) {
    s += "Del ";
    escapahtml(s, desde.c_str());
    s += " al ";
    escapahtml(s, hasta.c_str());
  } else if (!desde.empty()) {
    s += "Desde el ";
    escapahtml(s, desde.c_str());
  } else if (!hasta.empty()) {
    s += "Hasta el ";
    escapahtml(s, hasta.c_str());
  } else {
    s += "Sin fechas";
  }
  pon(s, " · %d %s</p>\n</header>\n", llamadas, palabrallamadas(llamadas));
  s += "<dl class=\"totales\">\n";
  pon(s, "<div><dt>Total</dt><dd id=\"total\">%s</dd></div>\n", importe(costetotal).c_str());
  // One card for the IVA of every rate, the rates named: "12%, 13% y 15% IVA".
  s += "<div><dt>";
  // The first rate is tested before the last, so a single rate gets no separator. Of three, i = 1
  // gets the comma and i = 2 the " y ".
  for (int i = 0; i < iva.n; ++i)
    pon(s, "%s%2.2d%%", i == 0 ? "" : i + 1 == iva.n ? " y " : ", ", iva.lineas[static_cast<std::size_t>(i)].tasa);
  pon(s, " IVA</dt><dd id=\"iva\">%s</dd></div>\n", importe(iva.iva).c_str());
  pon(s, "<div><dt>Total factura</dt><dd id=\"factura\">%s</dd></div>\n</dl>\n", importe(factura).c_str());
  if (sinlistar > 0)
    pon(s, "<p class=\"nota\">%d %s a BBS que no están en NIVARO.CFG no %s importe: faltan en los totales.</p>\n",
        sinlistar, palabrallamadas(sinlistar), sinlistar == 1 ? "tiene" : "tienen");
}

// The months that had calls, in order of time, from the month totals of the pricing; the calls in
// none of them are counted apart.
struct mesfila {
  // mes runs from 0 to 11, as an index into nombresmes and mescorto.
  int anio, mes;
  mesrec suma;
  int64_t iva;
};
// Besides returning the rows it sets sinmes, which tablameses prints, so it has to run before that
// table is written.
static std::vector<mesfila> mesesconllamadas() {
  std::vector<mesfila> v;
  int32_t enmeses = 0;
  // The totals are one run of months from January of PRIMERANIO: i = 14 is March of the second
  // year. Months without calls are skipped, so neighbouring bars of the chart need not be
  // neighbouring months.
  for (int i = 0; i < NANIOS * 12; ++i) {
    const mesrec& m = meses[static_cast<std::size_t>(i)];
    if (m.llamadas == 0) continue;
    v.push_back({PRIMERANIO + i / 12, i % 12, m, ivames(m.centimos, m.porperiodo)});
    enmeses = suma32(enmeses, m.llamadas);
  }
  // What is left of all the calls once those in some month are taken away: 100 calls with 97 in
  // the months leave 3.
  sinmes = suma32(llamadas, -enmeses);
  return v;
}

// The length of a bar for the amount on a scale whose longest bar is `largo`; none below zero.
static double barra(int64_t centimos, int64_t maximo, double largo) {
  // A negative width or height is not valid in SVG, and a maximum of zero would divide by zero.
  // Otherwise 2500 of 10000 on a length of 330 gives 82.5.
  if (centimos <= 0 || maximo <= 0) return 0;
  return static_cast<double>(centimos) / static_cast<double>(maximo) * largo;
}

// Leaves the desc element open: the caller appends the chart's figures in words and closes it. The
// title and the description take their ids from id, so each chart needs its own, and
// aria-labelledby joins both for a screen reader.
static void abresvg(std::string& s, const char* id, int ancho, int alto, const char* titulo) {
  pon(s, "<svg id=\"%s\" role=\"img\" viewBox=\"0 0 %d %d\" aria-labelledby=\"%s-t %s-d\">\n<title id=\"%s-t\">%s</title>\n",
      id, ancho, alto, id, id, id, titulo);
  pon(s, "<desc id=\"%s-d\">", id);
}

// The step of a scale of about four lines up to `maximo` cents: 1, 2 or 5 times a power of ten.
static int64_t pasoescala(int64_t maximo) {
  // The 1 keeps the step above a quarter of the maximum, so at most four lines are needed, and
  // keeps it from being zero when there is no cost.
  int64_t bruto = maximo / 4 + 1;
  if (bruto > INT64_MAX / 100) return bruto;  // no amount of calls reaches it
  // The largest power of ten not above bruto, then the first of its multiples that reaches bruto.
  // For 45150 cents bruto is 11288 and potencia 10000; 10000 falls short and 20000 is returned,
  // which makes three lines up to 60000.
  int64_t potencia = 1;
  while (potencia * 10 <= bruto) potencia *= 10;
  for (int64_t m : {1, 2, 5})
    if (potencia * m >= bruto) return potencia * m;
  // Reached when five times the power still falls short: a bruto of 60000 gives 100000.
  return potencia * 10;
}

// An amount of the scale: in whole units when it has no cents.
static std::string importeescala(int64_t centimos) {
  // 20000 gives "200", but a step of 50 cents gives "0.50".
  if (centimos % 100 != 0) return importe(centimos);
  char t[24];
  std::snprintf(t, sizeof t, "%lld", static_cast<long long>(centimos / 100));
  return t;
}

static void graficomeses(std::string& s, const std::vector<mesfila>& filas) {
  // In SVG y grows downwards: bars stand on base and rise towards y0, and the 40 units under base
  // hold the month labels.
  const int ancho = 600, alto = 250, x0 = 56, y0 = 16, base = 210;
  const double alturamax = base - y0;
  s += "<figure>\n<h2>Coste por mes</h2>\n";
  abresvg(s, "grafico-meses", ancho, alto, "Coste por mes");
  if (filas.empty()) s += "No hay llamadas.";
  for (std::size_t i = 0; i < filas.size(); ++i)
    pon(s, "%s%s de %d: %s", i ? "; " : "", nombresmes[filas[i].mes], filas[i].anio,
        importe(filas[i].suma.centimos).c_str());
  s += "</desc>\n";
  int64_t mayor = 0;
  for (const auto& m : filas) mayor = std::max(mayor, m.suma.centimos);
  // The scale runs to the first of its lines at or above the costliest month.
  int64_t paso = pasoescala(mayor), lineas = mayor / paso + (mayor % paso != 0 ? 1 : 0);
  // Zero when no month costs anything: then no scale line is drawn and barra gives every bar no
  // height. With 45150 on a scale to 60000 the bar is 0.7525 of 194, about 146 units.
  int64_t maximo = mayor > 0 ? paso * lineas : 0;
  for (int64_t k = 1; maximo > 0 && k <= lineas; ++k) {
    // Line k stands k parts of the height above the axis: with three lines, at 145.3, 80.7 and
    // 16.0.
    double y = base - alturamax * static_cast<double>(k) / static_cast<double>(lineas);
    pon(s, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#e3e7ec\"/>\n", x0, y, ancho - 6, y);
    pon(s, "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\" class=\"valor\">%s</text>\n", x0 - 4, y + 3,
        importeescala(paso * k).c_str());
  }
  pon(s, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#9aa5b1\"/>\n", x0, base, ancho - 6, base);
  pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\" class=\"valor\">0</text>\n", x0 - 4, base + 3);
  if (!filas.empty()) {
    // The 538 units between the axis labels and the margin are shared equally. Twenty months get
    // 26.9 each, with bars of 18.8, and cada = 2 labels every other month. A few months would make
    // very wide bars, hence the limit of 56.
    double hueco = static_cast<double>(ancho - 6 - x0) / static_cast<double>(filas.size());
    double grueso = std::min(56.0, hueco * 0.7);
    std::size_t cada = (filas.size() + 11) / 12;  // at most twelve labels under the bars
    for (std::size_t i = 0; i < filas.size(); ++i) {
      const mesfila& m = filas[i];
      double altura = barra(m.suma.centimos, maximo, alturamax);
      double x = x0 + hueco * static_cast<double>(i) + (hueco - grueso) / 2;
      pon(s, "<rect class=\"barra\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#3b78b5\">"
             "<title>%s de %d: %d %s, %s</title></rect>\n",
          x, base - altura, grueso, altura, nombresmes[m.mes], m.anio, m.suma.llamadas, palabrallamadas(m.suma.llamadas),
          importe(m.suma.centimos).c_str());
      // An amount needs about 40 units to stay clear of its neighbours, so they are printed for up
      // to 13 months; beyond that the figure is still in the bar's title.
      if (hueco >= 40)
        pon(s, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" class=\"valor\">%s</text>\n", x + grueso / 2,
            base - altura - 4, importe(m.suma.centimos).c_str());
      if (i % cada == 0)
        pon(s, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s %02d</text>\n", x + grueso / 2, base + 16,
            mescorto[m.mes], m.anio % 100);
    }
  }
  s += "</svg>\n</figure>\n";
}

// The entries that cost money: those the cost-per-BBS report lists.
static std::vector<const bbsrec*> bbsconcoste() {
  // The pointers are the directory's own entries, not copies. An amount below zero also counts as
  // a cost here. The order by name is the one tablabbs prints and the one that settles equal
  // amounts in graficobbs.
  std::vector<const bbsrec*> v;
  for (int i = 0; i < nbbs; ++i)
    if (directorio[static_cast<std::size_t>(i)]->centimos != 0) v.push_back(directorio[static_cast<std::size_t>(i)]);
  std::sort(v.begin(), v.end(), [](const bbsrec* a, const bbsrec* b) { return comparabbs(a->nombre, b->nombre) < 0; });
  return v;
}

// A name of the directory for a label of a chart: at most 26 characters, an ellipsis for the rest.
static void etiqueta(std::string& s, const char* nombre) {
  // 26 characters and the NUL. The cut is made before escaping, so it cannot fall inside an entity
  // such as "&amp;".
  char corto[27];
  copiatexto(corto, nombre);
  escapahtml(s, corto);
  if (std::strlen(nombre) > 26) s += "…";
}

// Takes the list by value: it is sorted by amount here, while the caller's stays by name for the
// table.
static void graficobbs(std::string& s, std::vector<const bbsrec*> bbs) {
  // The fifteen costliest, then the rest together; the same amount goes by name.
  std::stable_sort(bbs.begin(), bbs.end(), [](const bbsrec* a, const bbsrec* b) { return a->centimos > b->centimos; });
  const std::size_t mostradas = std::min<std::size_t>(bbs.size(), 15);
  int64_t resto = 0;
  int32_t llamadasresto = 0;
  for (std::size_t i = mostradas; i < bbs.size(); ++i) {
    resto = sumacentimos(resto, bbs[i]->centimos);
    llamadasresto = suma32(llamadasresto, bbs[i]->llamadas);
  }
  // Twenty entries give fifteen rows of their own and a sixteenth that sums the other five;
  // fifteen or fewer give no such row.
  bool hayresto = bbs.size() > mostradas;
  std::size_t filas = mostradas + (hayresto ? 1 : 0);
  const int ancho = 600, x0 = 190, fila = 17, y0 = 6;
  const double largo = 330;
  // At least one row high, so that an empty chart keeps a valid height. Sixteen rows make 6 + 17 *
  // 16 + 6 = 284.
  int alto = y0 + fila * static_cast<int>(std::max<std::size_t>(filas, 1)) + 6;
  s += "<figure>\n<h2>Coste por BBS</h2>\n";
  abresvg(s, "grafico-bbs", ancho, alto, "Coste por BBS, las 15 de mayor coste y el resto juntas");
  if (bbs.empty()) s += "Ninguna BBS tiene coste.";
  for (std::size_t i = 0; i < mostradas; ++i) {
    s += i ? "; " : "";
    escapahtml(s, bbs[i]->nombre);
    pon(s, ": %s", importe(bbs[i]->centimos).c_str());
  }
  if (hayresto) pon(s, "; las otras %d BBS: %s", static_cast<int>(bbs.size() - mostradas), importe(resto).c_str());
  s += "</desc>\n";
  // After the sort bbs[0] is the costliest, but the rest together can cost more than it, and the
  // longest bar must be the larger of the two. The list may be empty, so bbs[0] is read only once
  // that is ruled out.
  int64_t maximo = hayresto ? std::max(bbs[0]->centimos, resto) : bbs.empty() ? 0 : bbs[0]->centimos;
  for (std::size_t i = 0; i < filas; ++i) {
    // True only on the extra row: without one, filas equals mostradas and i never reaches it.
    bool esresto = i == mostradas;
    int64_t centimos = esresto ? resto : bbs[i]->centimos;
    int32_t n = esresto ? llamadasresto : bbs[i]->llamadas;
    double y = y0 + fila * static_cast<double>(i);
    double l = barra(centimos, maximo, largo);
    s += "<text x=\"";
    pon(s, "%d\" y=\"%.1f\" text-anchor=\"end\">", x0 - 6, y + 12);
    if (esresto)
      pon(s, "Las otras %d BBS", static_cast<int>(bbs.size() - mostradas));
    else
      etiqueta(s, bbs[i]->nombre);
    pon(s, "</text>\n<rect class=\"barra\" x=\"%d\" y=\"%.1f\" width=\"%.1f\" height=\"%d\" fill=\"%s\"><title>", x0, y + 2,
        l, fila - 4, esresto ? "#9aa5b1" : "#2f8f6f");
    if (esresto)
      pon(s, "Las otras %d BBS", static_cast<int>(bbs.size() - mostradas));
    else
      escapahtml(s, bbs[i]->nombre);
    pon(s, ": %d %s, %s</title></rect>\n", n, palabrallamadas(n), importe(centimos).c_str());
    // The amount follows the end of its bar; the longest ends at 520, which leaves the text the
    // last 76 units of the drawing.
    pon(s, "<text x=\"%.1f\" y=\"%.1f\" class=\"valor\">%s</text>\n", x0 + l + 4, y + 12, importe(centimos).c_str());
  }
  s += "</svg>\n</figure>\n";
}

// The stretches of one weekday (0 Monday, never a holiday) under one tariff, from the first minute to
// the last. A minute's band is the one the pricing takes before it looks at a call type's steps.
struct tramo {
  int desde, hasta;  // minutes of the day, both included
  int banda;         // the band that starts it, -1 for no band
};
static std::vector<tramo> tramosdia(int dia) {
  std::vector<tramo> v;
  // Asks for the band of each minute of the day, so the stretches follow one another without gaps
  // and the list is never empty. Tariffs are compared by name, because two different bands can
  // carry the same one. A tariff in force across midnight gives two stretches, one at each end of
  // the day.
  for (int m = 0; m < 1440; ++m) {
    int tarifa;
    int b = bandallamada(static_cast<int16_t>(dia), static_cast<int16_t>(m / 60), static_cast<int16_t>(m % 60), nullptr,
                         &tarifa);
    // Bands of the same tariff one after the other are one stretch.
    bool igual = !v.empty() && ((v.back().banda < 0 && b < 0) ||
                                (v.back().banda >= 0 && b >= 0 &&
                                 std::strcmp(bandas[static_cast<std::size_t>(v.back().banda)].tarifa,
                                             bandas[static_cast<std::size_t>(b)].tarifa) == 0));
    if (igual)
      v.back().hasta = m;
    else
      v.push_back({m, m, b});
  }
  return v;
}

// The index is the tariff's place in the list, the same for the stretches and for the legend, so
// that both show one colour.
static const char* const colorestarifa[10] = {"#e9a23b", "#3f8fb5", "#8cbf5a", "#b5577a", "#6a5fb0",
                                              "#d9694a", "#4fb0a5", "#c7b63c", "#7d8c99", "#a0522d"};
// The colour of a band's tariff: by its place in the tariff list; grey for one hidden from the list.
static const char* colorbanda(int banda) {
  if (banda < 0) return "#ffffff";
  // A tariff past the tenth place gets the grey too, and the legend stops at ten.
  int t = indicetarifa(bandas[static_cast<std::size_t>(banda)].tarifa);
  return t >= 0 && t < 10 ? colorestarifa[t] : "#c3c9d0";
}

static const char* colorcelda(int64_t centimos, int64_t maximo) {
  static const char* const escala[6] = {"#eef1f4", "#d6e6f4", "#a8cbe6", "#6fa8d4", "#3b78b5", "#1c4f86"};
  if (centimos <= 0 || maximo <= 0) return escala[0];
  // The division rounds up, so that the smallest cost already differs from none. With a maximum of
  // 10000, 1 and 2000 cents give 1, 2001 gives 2 and 10000 gives 5.
  int64_t nivel = (centimos * 5 + maximo - 1) / maximo;  // 1 to 5, the costliest cell 5
  return escala[std::clamp<int64_t>(nivel, 1, 5)];
}

static void hhmm(std::string& s, int minuto) { pon(s, "%02d:%02d", minuto / 60, minuto % 60); }

static void cuadriculahoras(std::string& s) {
  // Columns of 43 units from x0 = 92 end at 1124, which leaves the right edge for the day totals.
  // The rows of the tariff bands start at 220, under the seven days, on the same horizontal scale.
  const int x0 = 92, celda = 43, y0 = 22, fila = 24;
  const int xfin = x0 + 24 * celda;
  const int ybandas = y0 + 7 * fila + 30, franja = 20;
  const int dias[3] = {0, 5, 6};
  std::vector<tramo> tramos[3];
  for (int i = 0; i < 3; ++i) tramos[i] = tramosdia(dias[i]);
  const int alto = ybandas + 3 * (franja + 6) + 44;
  // The maximum has to be known before the first cell is coloured, hence a pass of its own. The
  // day totals go into the description, the right-hand column and the table.
  int64_t maximo = 0, pordia[7] = {};
  for (int d = 0; d < 7; ++d)
    for (int h = 0; h < 24; ++h) {
      maximo = std::max(maximo, cuadricula[d][h].centimos);
      pordia[d] = sumacentimos(pordia[d], cuadricula[d][h].centimos);
    }

  s += "<figure>\n<h2>Coste por día de la semana y hora de la llamada, con las bandas de tarifa</h2>\n";
  abresvg(s, "cuadricula", 1200, alto, "Coste por día de la semana y hora, y bandas de tarifa del lunes, sábado y domingo");
  s += "Coste de las llamadas por día de la semana y hora de comienzo. Por día:";
  for (int d = 0; d < 7; ++d) pon(s, "%s %s %s", d ? "," : "", nombresdia[d], importe(pordia[d]).c_str());
  s += ". Bandas de tarifa:";
  for (int i = 0; i < 3; ++i) {
    pon(s, "%s %s:", i ? "." : "", nombresdia[dias[i]]);
    for (std::size_t k = 0; k < tramos[i].size(); ++k) {
      const tramo& t = tramos[i][k];
      s += k ? ", " : " ";
      if (t.banda >= 0)
        escapahtml(s, bandas[static_cast<std::size_t>(t.banda)].tarifa);
      else
        s += "sin tarifa";
      s += " de ";
      hhmm(s, t.desde);
      s += " a ";
      hhmm(s, t.hasta);
    }
  }
  s += ".</desc>\n";

  for (int h = 0; h < 24; ++h)
    pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%02d</text>\n", x0 + h * celda + celda / 2, y0 - 8, h);
  pon(s, "<text x=\"1196\" y=\"%d\" text-anchor=\"end\">Total</text>\n", y0 - 8);
  for (int d = 0; d < 7; ++d) {
    int y = y0 + d * fila;
    pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", x0 - 6, y + 16, nombresdia[d]);
    for (int h = 0; h < 24; ++h) {
      const sumarec& c = cuadricula[d][h];
      pon(s, "<rect class=\"celda\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\">"
             "<title>%s de %02d:00 a %02d:59: %d %s, %s</title></rect>\n",
          x0 + h * celda + 1, y + 1, celda - 2, fila - 2, colorcelda(c.centimos, maximo), nombresdia[d], h, h,
          c.llamadas, palabrallamadas(c.llamadas), importe(c.centimos).c_str());
    }
    pon(s, "<text x=\"1196\" y=\"%d\" text-anchor=\"end\" class=\"valor\">%s</text>\n", y + 16, importe(pordia[d]).c_str());
  }

  pon(s, "<text x=\"%d\" y=\"%d\">Bandas de tarifa</text>\n", x0, ybandas - 8);
  bool hueco = false;
  for (int i = 0; i < 3; ++i) {
    int y = ybandas + i * (franja + 6);
    pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", x0 - 6, y + 14, nombresdia[dias[i]]);
    for (const tramo& t : tramos[i]) {
      // One minute is 24 * 43 / 1440 units, so the bands line up with the hours above: minute 480
      // falls at 92 + 344 = 436, where the column of 08 begins.
      double x = x0 + t.desde * (24.0 * celda / 1440.0);
      // The last minute is included, hence the 1: a stretch from 0 to 1439 fills the whole 1032
      // units.
      double w = (t.hasta - t.desde + 1) * (24.0 * celda / 1440.0);
      hueco = hueco || t.banda < 0;
      pon(s, "<rect class=\"banda\" x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\" fill=\"%s\" stroke=\"#9aa5b1\" "
             "stroke-width=\"0.5\"><title>%s, ",
          x, y, w, franja, colorbanda(t.banda), nombresdia[dias[i]]);
      hhmm(s, t.desde);
      s += " a ";
      hhmm(s, t.hasta);
      s += ": ";
      if (t.banda >= 0)
        escapahtml(s, bandas[static_cast<std::size_t>(t.banda)].tarifa);
      else
        s += "sin tarifa";
      s += "</title></rect>\n";
      // The name is written only in stretches of 48 minutes or more, where it has some room; a
      // shorter one has it in its title alone.
      if (t.banda >= 0 && w >= 34) {
        pon(s, "<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\">", x + w / 2, y + 14);
        escapahtml(s, bandas[static_cast<std::size_t>(t.banda)].tarifa);
        s += "</text>\n";
      }
    }
  }
  int yleyenda = ybandas + 3 * (franja + 6) + 14;
  // Up to 24 inclusive, so that the right edge gets its 24:00.
  for (int h = 0; h <= 24; h += 3)
    pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"valor\">%02d:00</text>\n", x0 + h * celda,
        yleyenda - 2, h);
  // The legend: every tariff of the list in its colour, and the white of no band when a day has it.
  int x = x0;
  for (int t = 0; t < ntar && t < 10; ++t) {
    // An empty entry takes no room in the legend but keeps its place in the list, so the colours
    // after it still match those of the bands.
    if (listatarifas[t][0] == '\0') continue;
    pon(s, "<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"12\" fill=\"%s\"/><text x=\"%d\" y=\"%d\">", x,
        yleyenda + 8, colorestarifa[t], x + 16, yleyenda + 18);
    escapahtml(s, listatarifas[t]);
    s += "</text>\n";
    // Ten tariffs reach 792, and the entry for no tariff after them still ends before the scale of
    // shades, which starts at 992.
    x += 70;
  }
  if (hueco) {
    pon(s, "<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"12\" fill=\"#ffffff\" stroke=\"#9aa5b1\"/>"
           "<text x=\"%d\" y=\"%d\">sin tarifa</text>\n",
        x, yleyenda + 8, x + 16, yleyenda + 18);
  }
  pon(s, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\" class=\"valor\">menos</text>\n", xfin - 6 * 22 - 4, yleyenda + 18);
  // With a maximum of 5, amounts from 0 to 5 give shades 0 to 5 in turn, so the scale comes from
  // the same function that colours the cells.
  for (int k = 0; k < 6; ++k)
    pon(s, "<rect x=\"%d\" y=\"%d\" width=\"20\" height=\"12\" fill=\"%s\"/>\n", xfin - (6 - k) * 22, yleyenda + 8,
        colorcelda(k == 0 ? 0 : k, 5));
  pon(s, "<text x=\"%d\" y=\"%d\" class=\"valor\">más</text>\n", xfin + 4, yleyenda + 18);
  s += "</svg>\n";
  if (fueracuadricula > 0)
    pon(s, "<p class=\"nota\">%d %s sin día de la semana u hora en el log no %s en la cuadrícula.</p>\n",
        fueracuadricula, palabrallamadas(fueracuadricula), fueracuadricula == 1 ? "figura" : "figuran");

  // The same figures as a table, for whoever does not see the colours.
  s += "<details><summary>La cuadrícula como tabla</summary>\n<table id=\"tabla-cuadricula\">\n<thead><tr><th>Día</th>";
  for (int h = 0; h < 24; ++h) pon(s, "<th>%02d</th>", h);
  s += "<th>Total</th></tr></thead>\n<tbody>\n";
  for (int d = 0; d < 7; ++d) {
    pon(s, "<tr><td>%s</td>", nombresdia[d]);
    for (int h = 0; h < 24; ++h) {
      // An empty cell means that there were no calls; calls that cost nothing show 0.00. The
      // colours cannot tell these apart, as both take the palest shade.
      if (cuadricula[d][h].llamadas == 0)
        s += "<td></td>";
      else
        pon(s, "<td>%s</td>", importe(cuadricula[d][h].centimos).c_str());
    }
    pon(s, "<td>%s</td></tr>\n", importe(pordia[d]).c_str());
  }
  s += "</tbody>\n</table>\n</details>\n</figure>\n";
}

static void tablabbs(std::string& s, const std::vector<const bbsrec*>& bbs) {
  s += "<section>\n<h2>Coste por BBS</h2>\n<table id=\"tabla-bbs\">\n<thead><tr><th>BBS</th><th>B. Rec.</th>"
       "<th>B. Env.</th><th>Llamadas</th><th>Importe</th></tr></thead>\n<tbody>\n";
  for (const bbsrec* b : bbs) {
    s += "<tr><td>";
    escapahtml(s, b->nombre);
    pon(s, "</td><td>%lld</td><td>%lld</td><td>%d</td><td>%s</td></tr>\n", static_cast<long long>(b->recibidos),
        static_cast<long long>(b->enviados), b->llamadas, importe(b->centimos).c_str());
  }
  // The foot prints costetotal, the overall total of the pricing, not a sum of the rows above.
  pon(s, "</tbody>\n<tfoot><tr><td colspan=\"4\">Total</td><td>%s</td></tr></tfoot>\n</table>\n</section>\n",
      importe(costetotal).c_str());
}

static void tablameses(std::string& s, const std::vector<mesfila>& filas, int64_t iva, int64_t factura) {
  s += "<section>\n<h2>Coste por mes</h2>\n<table id=\"tabla-meses\">\n<thead><tr><th>Mes</th><th>Llamadas</th>"
       "<th>Importe</th><th>IVA</th><th>Total</th></tr></thead>\n<tbody>\n";
  // Only the calls of the rows are added, so the foot can show fewer than the heading; the note
  // under the table gives the difference, kept in sinmes.
  int32_t total = 0;
  for (const mesfila& m : filas) {
    total = suma32(total, m.suma.llamadas);
    pon(s, "<tr><td>%s de %d</td><td>%d</td><td>%s</td><td>%s</td><td>%s</td></tr>\n", nombresmes[m.mes], m.anio,
        m.suma.llamadas, importe(m.suma.centimos).c_str(), importe(m.iva).c_str(),
        importe(sumacentimos(m.suma.centimos, m.iva)).c_str());
  }
  // The IVA of the totals is the invoice's, as in the cost-per-month report.
  pon(s, "</tbody>\n<tfoot><tr><td>TOTALES</td><td>%d</td><td>%s</td><td>%s</td><td>%s</td></tr></tfoot>\n</table>\n",
      total, importe(costetotal).c_str(), importe(iva).c_str(), importe(factura).c_str());
  if (sinmes > 0)
    pon(s, "<p class=\"nota\">%d %s con una fecha que no es de ningún mes no %s aquí.</p>\n", sinmes,
        palabrallamadas(sinmes), sinmes == 1 ? "figura" : "figuran");
  s += "</section>\n";
}

// Call it once all the calls have been accumulated. The IVA, the months and the entries are worked
// out first and handed to the sections, so that a chart and its table show the same figures.
void escribehtml(flujo* f) {
  ivafactura lineas = ivatotal();
  int64_t iva = lineas.iva, factura = sumacentimos(costetotal, lineas.iva);
  std::vector<mesfila> filas = mesesconllamadas();
  std::vector<const bbsrec*> bbs = bbsconcoste();
  std::string s;
  s.reserve(64 * 1024);
  cabecera(s);
  presentacion(s, lineas, factura);
  s += "<div class=\"fila\">\n";
  graficomeses(s, filas);
  graficobbs(s, bbs);
  s += "</div>\n";
  cuadriculahoras(s);
  s += "<div class=\"fila\">\n";
  tablabbs(s, bbs);
  tablameses(s, filas, iva, factura);
  s += "</div>\n<footer>Informe generado por NIVARO v1.2B3 · ";
  // Skips two bytes, so textocredito must have at least those. The loop then drops the blanks at
  // its end, and it always stops, since the footer's own text comes before. The text goes in
  // unescaped.
  s += textocredito + 2;  // without the blanks that centre it in the frame
  while (s.back() == ' ') s.pop_back();
  s += "</footer>\n</main>\n</body>\n</html>\n";
  // The size is given explicitly, so the write does not depend on a NUL.
  escribebytes(f, s.data(), s.size());
}
