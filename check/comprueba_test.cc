/*
 * Checks -Comprueba from its command line to its exact text and exit code. Most tests put a small
 * NIVARO.CFG in a fake environment through comprueba, then cut the rate sheet or the warnings out
 * of the output with hojade and avisosde and compare them whole. The tests named RealProgram start
 * the built program in a temporary folder instead, and are skipped unless NIVARO_BIN is set. The
 * texts franjas, tipo and nodo supply a node without warnings, so that a case shows only the
 * warning it is about.
 */
#include "check/comprueba.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/driver.h"
#include "screen/salida.h"
#include "testing/entorno.h"
#include "testing/programa.h"

namespace {

// What one check left behind. salida holds the console's ordinary text with its \r\n line ends,
// where the warnings go too; error holds what was shown as an error, which stays empty for a check
// that merely warns.
struct comprobacion {
  int codigo;  // what nivaro returned, or the code the program ended with
  std::string salida, error;
};

// nivaro -Comprueba on the text as NIVARO.CFG; a text that names no log gets one by -Log, so that
// its check is not about the missing LOG.
comprobacion comprueba(const std::string& cfg) {
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = cfg;
  char programa[] = "nivaro", opcion[] = "-Comprueba", conlog[] = "-Log", log[] = "FD.LOG";
  char* argv[] = {programa, opcion, conlog, log, nullptr};
  // The search is for the letters LOG anywhere in the text, not for a setting that works. A line
  // such as \"# LOG\" is therefore enough to keep -Log out, which WarnsOfAFileThatNamesNoLog makes
  // use of. With an argc of 2 the list has to end at argv[2], so the -Log entry there is
  // overwritten with the null.
  int argc = cfg.find("LOG") == std::string::npos ? 4 : 2;
  if (argc == 2) argv[2] = nullptr;
  int devuelto = -1;
  int codigo = e.codigosalida([&] { devuelto = nivaro(argc, argv); });
  // codigosalida gives -1 when nivaro came back by itself, and then the value it returned is the
  // code. Any other number is the code the program ended with, and devuelto still has its starting
  // -1.
  return {codigo == -1 ? devuelto : codigo, e.vista.normal, e.vista.error};
}

// The rate sheet of a check's output: from its title to the empty line before the warnings or the
// summary, whichever comes first; `fin` is the line end of the output ("\r\n" on the console, "\n" from
// the real program).
std::string hojade(const std::string& salida, const std::string& fin) {
  std::size_t a = salida.find("Tarifas de NIVARO.CFG");
  if (a == std::string::npos) return "";
  // A marker that is not found gives npos, the largest value, so min picks the other one; if both
  // are missing the sheet runs to the end of the text. The match begins at the line end of the
  // empty line, so the sheet keeps the line end of its own last row and leaves the empty line out.
  std::size_t b = std::min(salida.find(fin + "Avisos de NIVARO.CFG", a), salida.find(fin + "NIVARO.CFG:", a));
  return salida.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The warnings of a check's output, after their heading; empty when it has none.
std::string avisosde(const std::string& salida) {
  // The heading is matched with \r\n, so this works on console text only and finds nothing in the
  // output of the real program.
  const std::string titulo = "Avisos de NIVARO.CFG\r\n====================\r\n";
  std::size_t a = salida.find(titulo);
  if (a == std::string::npos) return "";
  a += titulo.size();
  // The colon matters: the warning \"NIVARO.CFG no dice que log leer (LOG).\" also begins a line
  // with the file's name and must not end the text. As in hojade, the last warning keeps its line
  // end and the empty line before the summary is left out.
  return salida.substr(a, salida.find("\r\nNIVARO.CFG:", a) - a);
}

}  // namespace

// Worked by hand: N from 08:15 on weekdays, R all week, no holiday band (which the check warns of);
// Lejos is not priced under N, so R takes its calls. With INITCONEXION 5 a call of 1 minute is 65 seconds: 2 steps of 60 (21.00 at
// 10 a step and 1 fixed), 1 of 120 (11.00), 3 of 30 (32.00 with the fixed 2).
TEST(compruebaconfig, RateSheetShowsEveryHalfHourAndPricesExampleCalls) {
  // The longer calls follow the same sum. Three minutes are 185 seconds: 4 steps of 60 (41.00), 2
  // of 120 (21.00), 7 of 30 (72.00). Ten minutes are 605 seconds: 11 steps (111.00), 6 (61.00) and
  // 21 (212.00). Tariffs are numbered by their first band, N as 0 and R as 1, and the step columns
  // of a call type follow that order, so \"Lejos 2 0 30\" is a fixed 2, no step under N and 30
  // seconds under R.
  comprobacion c = comprueba(
      "PRECIOPASO 10\n"
      "INITCONEXION 5\n"
      "TARIFAS\n"
      "N LU-VI 08:15 21:59\n"
      "R LU-DO 00:00 23:59\n"
      "+FINTARIFAS\n"
      "TIPOS\n"
      "Local 1 60 120\n"
      "Lejos 2 0 30\n"
      "+FINTIPOS\n");
  EXPECT_EQ(CODIGOERROR, c.codigo);
  // Neither call type has a band on holidays, so a single warning covers them both. It belongs to
  // no line, and so has neither a number nor an echo.
  EXPECT_EQ("FE de 00:00 a 23:59: ninguna franja; toda llamada detiene el programa\r\n", avisosde(c.salida));
  // Each of the 48 places is half an hour. Places 0 to 16 are R, since at 08:00 the band of N has
  // not begun; 17 to 43 are N, from 08:30 to 21:30; the last four are R from 22:00. The start at
  // 08:15 falls inside place 16, so the sheet has to tell it apart under \"Cambios\", while the
  // change at 22:00 falls on a border and needs no such row.
  const std::string laborable = "111111111111111110000000000000000000000000001111";
  const std::string semana = std::string(48, '1');
  const std::string ninguna = std::string(48, '.');
  EXPECT_EQ(
      "Tarifas de NIVARO.CFG\r\n"
      "=====================\r\n"
      "Una casilla por media hora: la tarifa de una llamada que empieza al principio\r\n"
      "de esa media hora (LU a DO y FE, los festivos).\r\n"
      "Tarifas: 0 N, 1 R, . ninguna (la llamada detiene el programa)\r\n"
      "Importes sin IVA; precio del paso 10, INITCONEXION 5 s.\r\n"
      "\r\n"
      "Local (cargo fijo 1)\r\n"
      "      00    03    06    09    12    15    18    21\r\n"
      "  LU  " + laborable + "\r\n"
      "  MA  " + laborable + "\r\n"
      "  MI  " + laborable + "\r\n"
      "  JU  " + laborable + "\r\n"
      "  VI  " + laborable + "\r\n"
      "  SA  " + semana + "\r\n"
      "  DO  " + semana + "\r\n"
      "  FE  " + ninguna + "\r\n"
      "  Cambios dentro de la media hora:\r\n"
      "    LU-VI  08:15 a 0\r\n"
      "  Tarifa            Paso   1 min   3 min   5 min  10 min\r\n"
      "  0 N               60 s   21.00   41.00   61.00  111.00\r\n"
      "  1 R              120 s   11.00   21.00   31.00   61.00\r\n"
      "\r\n"
      "Lejos (cargo fijo 2)\r\n"
      "      00    03    06    09    12    15    18    21\r\n"
      "  LU  " + semana + "\r\n"
      "  MA  " + semana + "\r\n"
      "  MI  " + semana + "\r\n"
      "  JU  " + semana + "\r\n"
      "  VI  " + semana + "\r\n"
      "  SA  " + semana + "\r\n"
      "  DO  " + semana + "\r\n"
      "  FE  " + ninguna + "\r\n"
      "  Tarifa            Paso   1 min   3 min   5 min  10 min\r\n"
      "  0 N           no se cobra: vale la franja siguiente\r\n"
      "  1 R               30 s   32.00   72.00  112.00  212.00\r\n",
      hojade(c.salida, "\r\n"));
}

// The rest of a node that prices every call: the bands after those of a case, and one call type.
const std::string franjas = "R LU-DO 00:00 23:59\nR FE 00:00 23:59\n+FINTARIFAS\n";
// The bands in franjas use one tariff, R, so one step column is enough. A case that adds a second
// tariff writes its own call types with a column for each.
const std::string tipo = "TIPOS\nLocal 1 60\n+FINTIPOS\n";
const std::string nodo = "TARIFAS\n" + franjas + tipo;

std::string repite(const std::string& texto, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += texto;
  return s;
}

// One small NIVARO.CFG per reading its writer may not mean: the warnings, each with the number of its
// line, then the line as written; the check ends with 2 when it warns, 0 when it does not.
TEST(compruebaconfig, WarnsOfEveryLineReadOtherwiseThanMeant) {
  // The expected text is exact, down to where a long warning wraps onto a line indented by four.
  // Two warnings of one line stand together and the line follows once, with a tab shown as a
  // blank. Bytes such as \\xA4 are code page 437, as the console gets them; a literal is broken
  // after one when the next letter is a hexadecimal digit, which the escape would otherwise take
  // in.
  struct {
    const char* caso;
    // The tested line usually stands before franjas, whose bands cover every minute of every day
    // type; otherwise warnings of uncovered hours would join the expected one. Where coverage is
    // the subject the case writes its own bands: with N from 08:00 to 21:59 and no step for Lejos
    // under R, Lejos is left without a tariff from 00:00 to 07:59 and from 22:00 to 23:59.
    std::string cfg;
    std::string avisos;  // empty: none
  } casos[] = {
      {"a range to an unknown day", "TARIFAS\nR LU-VX 08:00 21:59\n" + franjas + tipo,
       "linea 2: dias \"LU-VX\": \"VX\" no es un dia de dos letras; se leen como LU-DO\r\n"
       "    R LU-VX 08:00 21:59\r\n"},
      {"a range of whole day names", "TARIFAS\nR LUNES-VIERNES 08:00 21:59\n" + franjas + tipo,
       "linea 2: dias \"LUNES-VIERNES\": \"VIERNES\" no es un dia de dos letras; se leen\r\n"
       "    como LU-DO\r\n"
       "    R LUNES-VIERNES 08:00 21:59\r\n"},
      {"an unknown day", "TARIFAS\nR XX 08:00 21:59\n" + franjas + tipo,
       "linea 2: dias \"XX\": \"XX\" no es un dia; se leen como ningun dia\r\n"
       "    R XX 08:00 21:59\r\n"},
      {"a range backwards", "TARIFAS\nR VI-LU 08:00 21:59\n" + franjas + tipo,
       "linea 2: dias \"VI-LU\": el intervalo no pasa del domingo; se leen como VI-DO\r\n"
       "    R VI-LU 08:00 21:59\r\n"},
      {"a range from the holidays", "TARIFAS\nR FE-DO 08:00 21:59\n" + franjas + tipo,
       "linea 2: dias \"FE-DO\": FE no lleva intervalo; se leen como FE\r\n"
       "    R FE-DO 08:00 21:59\r\n"},
      {"a band without days", "TARIFAS\nR\n" + franjas + tipo,
       "linea 2: franja sin dias: no vale ningun dia\r\n"
       "    R\r\n"},
      {"whole day names alone", "TARIFAS\nR lunes 08:00 21:59\nR S\xA0" "bado 08:00 13:59\n" + franjas + tipo, ""},
      {"a holiday of month 13", "FESTIVOS\n13/92 17\n+FINFESTIVOS\n" + nodo,
       "linea 2: festivo del mes 13: no hay tal mes y no vale en ninguna fecha\r\n"
       "    13/92 17\r\n"},
      {"a holiday of day 32", "FESTIVOS\n5/91 1 32\n+FINFESTIVOS\n" + nodo,
       "linea 2: festivo del dia 32: no hay tal dia y no vale en ninguna fecha\r\n"
       "    5/91 1 32\r\n"},
      {"a day of three digits", "FESTIVOS\n12/91 125\n+FINFESTIVOS\n" + nodo,
       "linea 2: \"125\" se lee 12: se pierde \"5\"\r\n"
       "    12/91 125\r\n"},
      {"a year in full", "FESTIVOS\n12/1991 25\n+FINFESTIVOS\n" + nodo,
       "linea 2: \"12/1991\" se lee 12/199: se pierde \"1\"\r\n"
       "linea 2: festivo del a\xA4o 199: el log da el a\xA4o con dos cifras y no vale en\r\n"
       "    ninguna fecha\r\n"
       "    12/1991 25\r\n"},
      {"holidays without a day", "FESTIVOS\n1/92\n+FINFESTIVOS\n" + nodo,
       "linea 2: festivos de 1/92 sin ningun dia: no se guarda ninguno\r\n"
       "    1/92\r\n"},
      {"a holiday past the hundredth",
       "FESTIVOS\n" + repite("1/92 1 2 3 4 5 6 7 8 9 10\n", 10) + "2/92 3 4\n3/92 1\n+FINFESTIVOS\n" + nodo,
       "linea 12: no caben mas de 100 festivos: se pierden este dia 3 y los que siguen\r\n"
       "    2/92 3 4\r\n"},
      {"a tax with a decimal", "IMPUESTO 13.5\n" + nodo,
       "linea 1: \"13.5\" se lee 13: se pierde \".5\"\r\n"
       "    IMPUESTO 13.5\r\n"},
      {"a tax with its percent sign", "IMPUESTO 16%\n" + nodo, ""},
      {"a price with a letter", "PRECIOPASO 5x\n" + nodo,
       "linea 1: \"5x\" se lee 5: se pierde \"x\"\r\n"
       "    PRECIOPASO 5x\r\n"},
      {"seconds past 16 bits", "INITCONEXION 40000\n" + nodo,
       "linea 1: 40000 no cabe en 16 bits: se lee -25536\r\n"
       "    INITCONEXION 40000\r\n"},
      {"a colour by its name", "TEXTO\trojo\n" + nodo,
       "linea 1: \"rojo\" no es un numero: se lee 0\r\n"
       "    TEXTO rojo\r\n"},
      {"a step length with its unit", "TARIFAS\n" + franjas + "TIPOS\nLocal 1,5 60s\n",
       "linea 6: \"60s\" se lee 60: se pierde \"s\"\r\n"
       "    Local 1,5 60s\r\n"},
      {"a band under an earlier one",
       "TARIFAS\nN LU-DO 00:00 23:59\nM LU-VI 08:00 21:59\nR FE 00:00 23:59\n+FINTARIFAS\nTIPOS\nLocal 1 60 60 60\n",
       "linea 3: la franja nunca se aplica: la franja de la linea 2 se lleva todas sus\r\n"
       "    llamadas\r\n"
       "    M LU-VI 08:00 21:59\r\n"},
      {"a band under two earlier ones",
       "TARIFAS\nN LU-DO 00:00 12:00\nP LU-DO 12:00 23:59\nM LU-VI 10:00 14:00\nP FE 00:00 23:59\n+FINTARIFAS\n"
       "TIPOS\nLocal 1 60 60 60\n",
       "linea 4: la franja nunca se aplica: las franjas de las lineas 2 y 3 se llevan\r\n"
       "    todas sus llamadas\r\n"
       "    M LU-VI 10:00 14:00\r\n"},
      {"a band whose tariff no call type is priced under",
       "TARIFAS\nM LU-VI 08:00 21:59\n" + franjas + "TIPOS\nLocal 1 0 60\nLejos 1 0 30\n",
       "linea 2: ningun tipo de llamada se cobra con la tarifa M: la franja nunca se\r\n"
       "    aplica\r\n"
       "    M LU-VI 08:00 21:59\r\n"},
      {"a zero step that passes on to a later band",
       "TARIFAS\nM LU-VI 08:00 21:59\n" + franjas + "TIPOS\nLocal 1 0 60\nLejos 1 30 30\n", ""},
      {"a band past midnight", "TARIFAS\nR LU-DO 22:00 07:59\n" + franjas + tipo,
       "linea 2: de \"22:00\" a \"07:59\" no cubre ninguna hora (una franja no pasa de\r\n"
       "    medianoche): la franja nunca se aplica\r\n"
       "    R LU-DO 22:00 07:59\r\n"},
      {"a band with times of a point", "TARIFAS\nR DO 8.30 9.30\n" + franjas + tipo,
       "linea 2: de \"8.30\" a \"9.30\" no cubre ninguna hora (las horas se escriben\r\n"
       "    HH:MM): la franja nunca se aplica\r\n"
       "    R DO 8.30 9.30\r\n"},
      // The minutes without a band are of no line: they come last, by day type.
      {"weekdays only, and a call type without the night",
       "TARIFAS\nN LU-VI 08:00 21:59\nR LU-VI 00:00 23:59\n+FINTARIFAS\nTIPOS\nLocal 1 60 60\nLejos 1 60 0\n",
       "LU-VI de 00:00 a 07:59: ninguna franja para Lejos; una llamada asi detiene el\r\n"
       "    programa\r\n"
       "LU-VI de 22:00 a 23:59: ninguna franja para Lejos; una llamada asi detiene el\r\n"
       "    programa\r\n"
       "SA-DO de 00:00 a 23:59: ninguna franja; toda llamada detiene el programa\r\n"
       "FE de 00:00 a 23:59: ninguna franja; toda llamada detiene el programa\r\n"},
      {"a gap of a minute", "TARIFAS\nR LU-DO 00:00 13:58\nR LU-DO 14:00 23:59\nR FE 00:00 23:59\n+FINTARIFAS\n" + tipo,
       "LU-DO de 13:59 a 13:59: ninguna franja; toda llamada detiene el programa\r\n"},
      // The directory goes by name order, not the file's: 2:341/* comes before 2:341/2* there.
      {"a pattern under an earlier one", nodo + "-Local\n2:341/2*\n2:341/*\n",
       "linea 9: el patron 2:341/2* nunca se aplica: 2:341/* (linea 10) va antes en el\r\n"
       "    orden del directorio y toma todas sus direcciones\r\n"
       "    2:341/2*\r\n"},
      {"a node of any zone before a node of one", nodo + "-Local\n2:100/5\n100/*\n",
       "linea 9: el patron 2:100/5 nunca se aplica: 100/* (linea 10) va antes en el\r\n"
       "    orden del directorio y toma todas sus direcciones\r\n"
       "    2:100/5\r\n"},
      {"a point after its node", nodo + "-Local\n2:341/1.5\n2:341/1\n",
       "linea 9: el patron 2:341/1.5 nunca se aplica: 2:341/1 (linea 10) va antes en el\r\n"
       "    orden del directorio y toma todas sus direcciones\r\n"
       "    2:341/1.5\r\n"},
      {"patterns that share a beginning only", nodo + "-Local\n2:341/1\n2:341/12\n1:100/5\n1:100/?\n", ""},
      {"a BBS given twice", nodo + "-Local\nClub Norte\n-Local\nclub norte, H\n",
       "linea 11: \"club norte\" ya esta en la linea 9: sus llamadas van a una sola de\r\n"
       "    las dos\r\n"
       "    club norte, H\r\n"},
      {"a name the call report cuts", nodo + "-Local\nUn nombre de veintiuno\n",
       "linea 9: nombre de 22 caracteres: el informe de llamadas lo corta a \"Un nombre\r\n"
       "    de veintiu\"\r\n"
       "    Un nombre de veintiuno\r\n"},
      {"a name both reports cut", nodo + "-Local\nUn nombre de veintiseis ch\n",
       "linea 9: nombre de 26 caracteres: el informe de llamadas lo corta a \"Un nombre\r\n"
       "    de veintis\" y el de costes por BBS a \"Un nombre de veintiseis c\"\r\n"
       "    Un nombre de veintiseis ch\r\n"},
      {"a name of twenty characters", nodo + "-Local\nVeinte caracteres ok\n", ""},
      // Keywords: a setting given again, what MONOCROMO locks, and the sections' own grammar.
      {"a setting given three times", "SYSOP Ana\nSYSOP\nSYSOP Luis\n" + nodo,
       "linea 2: SYSOP repetido (ya en la linea 1): vale \"Luis\" (linea 3)\r\n"
       "    SYSOP\r\n"
       "linea 3: SYSOP repetido (ya en la linea 2): vale \"Luis\" (linea 3)\r\n"
       "    SYSOP Luis\r\n"},
      {"the first LOG counts", "LOG A.LOG\nLOG B.LOG\n" + nodo,
       "linea 2: LOG repetido (ya en la linea 1): vale \"A.LOG\" (linea 1)\r\n"
       "    LOG B.LOG\r\n"},
      {"the address by two of its names", "DIRECCION 2:341/1\nDIRECCI 2:341/2\n" + nodo,
       "linea 2: DIRECCI repetido (ya en la linea 1): vale \"2:341/2\" (linea 2)\r\n"
       "    DIRECCI 2:341/2\r\n"},
      {"BIOS and DIRECTO, one setting", "BIOS\nDIRECTO\n" + nodo,
       "linea 2: DIRECTO repetido (ya en la linea 1): vale DIRECTO (linea 2)\r\n"
       "    DIRECTO\r\n"},
      {"a colour after MONOCROMO", "TEXTO 3\nMONOCROMO\nTEXTO 5\n" + nodo,
       "linea 3: TEXTO despues de MONOCROMO (linea 2): no tiene efecto\r\n"
       "    TEXTO 5\r\n"},
      {"FINTARIFAS without its '+'", "TARIFAS\nR LU-DO 00:00 23:59\nR FE 00:00 23:59\nFINTARIFAS\n+FINTARIFAS\n" + tipo,
       "linea 4: FINTARIFAS sin '+' dentro de TARIFAS: se lee como franja y la seccion\r\n"
       "    sigue abierta\r\n"
       "linea 4: franja sin dias: no vale ningun dia\r\n"
       "    FINTARIFAS\r\n"},
      {"fintipos without its '+'", "TARIFAS\n" + franjas + "TIPOS\nLocal 1 60\nfintipos 1 2\n+FINTIPOS\n",
       "linea 7: fintipos sin '+' dentro de TIPOS: se lee como tipo de llamada y la\r\n"
       "    seccion sigue abierta\r\n"
       "    fintipos 1 2\r\n"},
      {"FINFESTIVOS without its '+'", "FESTIVOS\n12/91 8\nFINFESTIVOS\n+FINFESTIVOS\n" + nodo,
       "linea 3: FINFESTIVOS sin '+' dentro de FESTIVOS: se lee como festivos y la\r\n"
       "    seccion sigue abierta\r\n"
       "    FINFESTIVOS\r\n"},
      {"holidays after the first call-type header", nodo + "-Local\nClub\n+FESTIVOS\n12/91 8 25\n",
       "linea 10: FESTIVOS despues de la primera cabecera de tipo: sus lineas se leen\r\n"
       "    como BBS\r\n"
       "    +FESTIVOS\r\n"
       "linea 11: parece una linea de festivos, pero tras la primera cabecera de tipo\r\n"
       "    se lee como BBS\r\n"
       "    12/91 8 25\r\n"},
      {"a keyword among the BBS", nodo + "-Local\nSYSOP Juan\nSistema Sur\n",
       "linea 9: SYSOP sin '+' tras la primera cabecera de tipo: se lee como BBS\r\n"
       "    SYSOP Juan\r\n"},
      {"TIPOS while TARIFAS is open", "TARIFAS\nR LU-DO 00:00 23:59\nR FE 00:00 23:59\n+TIPOS\nLocal 00:00 23:59\n",
       "linea 4: TIPOS con TARIFAS abierta: sus lineas se leen como franjas\r\n"
       "    +TIPOS\r\n"
       "linea 5: dias \"00:00\": \"00:00\" no es un dia; se leen como ningun dia\r\n"
       "    Local 00:00 23:59\r\n"},
      {"a header while TIPOS is open", nodo + "-Local\nClub\n+TIPOS\n-Local\n",
       "linea 11: cabecera de tipo con TIPOS abierta: sus BBS se leen como tipos de\r\n"
       "    llamada\r\n"
       "    -Local\r\n"},
      {"two identifiers alike in four letters",
       "TARIFAS\nNOCHE LU-DO 00:00 07:59\nnoches LU-DO 08:00 23:59\nNOCHE FE 00:00 23:59\n+FINTARIFAS\n" + tipo,
       "linea 3: la tarifa NOCHES se guarda como NOCH, igual que NOCHE (linea 2): son\r\n"
       "    la misma tarifa\r\n"
       "    noches LU-DO 08:00 23:59\r\n"},
      {"a tariff hidden by NTAR", "TARIFAS\nP LU-DO 00:00 10:59\n" + franjas + "TIPOS\nLocal 1 60 60\n+FINTIPOS\nNTAR 1\n",
       "linea 9: NTAR 1 deja fuera de la lista la tarifa R (linea 3): una llamada en su\r\n"
       "    franja detiene el programa\r\n"
       "    NTAR 1\r\n"},
      {"NTAR before the bands", "NTAR 2\nTARIFAS\n" + franjas + "TIPOS\nLocal 1 0 0 60\n+FINTIPOS\n",
       "linea 1: NTAR 2 antes de las franjas: sus tarifas empiezan en la columna de\r\n"
       "    pasos 3, y las anteriores no son de ninguna\r\n"
       "    NTAR 2\r\n"},
      {"more step lengths than tariffs", "TARIFAS\n" + franjas + "TIPOS\nLocal 1 60 30 20\n+FINTIPOS\n",
       "linea 6: mas pasos que tarifas (1): se pierde \"30 20\"\r\n"
       "    Local 1 60 30 20\r\n"},
      {"a call type given twice", "TARIFAS\n" + franjas + "TIPOS\nLocal 1 60\nLocal 2 30\n+FINTIPOS\n",
       "linea 7: el tipo Local ya esta en la linea 6: sus cabeceras eligen aquel\r\n"
       "    Local 2 30\r\n"},
      {"a character code page 437 has not got", nodo + "-Local\nEuro \u20AC BBS\n",
       "linea 9: caracter sin equivalente en CP437: se lee '?'\r\n"
       "    Euro ? BBS\r\n"},
      // An ASCII line is the same in both: only a line with other bytes is told.
      {"one line of code page 437 among UTF-8 lines", nodo + "-Local\nPe\xA4" "a BBS\nCa\u00F1a\nNorte\n",
       "linea 9: leida como CP437 en un fichero UTF-8\r\n"
       "    Pe\xA4" "a BBS\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    comprobacion r = comprueba(c.cfg);
    // A single warning is enough for CODIGOERROR, so an expected text left empty also demands an
    // exit code of 0. The checks are EXPECT, not ASSERT, so that one failing case does not hide
    // those after it.
    EXPECT_EQ(c.avisos.empty() ? 0 : CODIGOERROR, r.codigo);
    EXPECT_EQ("", r.error);
    EXPECT_EQ(c.avisos, avisosde(r.salida));
  }
}

// A band whose tariff NTAR took out of the list stops a run: the sheet marks its half hours.
TEST(compruebaconfig, RateSheetMarksTheBandsOfAHiddenTariff) {
  // NTAR 1 comes after the bands and keeps only P, the first tariff, in the list. R is still the
  // tariff of its bands but has no number, so the legend names P alone and explains the '!'.
  comprobacion c = comprueba("TARIFAS\nP LU-DO 00:00 10:59\n" + franjas + "TIPOS\nLocal 1 60 60\n+FINTIPOS\nNTAR 1\n");
  EXPECT_NE(std::string::npos,
            c.salida.find("Tarifas: 0 P, . ninguna (la llamada detiene el programa), ! tarifa fuera de\r\n"
                          "  NTAR (la llamada detiene el programa)\r\n"));
  // P holds from 00:00 to 10:59, which is 22 half hours, and the 26 that remain belong to R. The
  // line ends on both sides make the search match a whole row.
  EXPECT_NE(std::string::npos, c.salida.find("\r\n  LU  " + std::string(22, '0') + std::string(26, '!') + "\r\n"));
  EXPECT_NE(std::string::npos, c.salida.find("\r\n  FE  " + std::string(48, '!') + "\r\n"));
}

// The -Log option wins over every LOG line, so it is the value a repeated LOG leaves.
TEST(compruebaconfig, RepeatedLogLinesLoseToTheOption) {
  // The command line is built here because comprueba would leave -Log out for a text that contains
  // LOG. It also shows that -Com is enough to ask for the check.
  entornoprueba e;
  e.fs.ficheros["NIVARO.CFG"] = "LOG A.LOG\nLOG B.LOG\n" + nodo;
  char programa[] = "nivaro", opcion[] = "-Log", valor[] = "c.log", comprueba[] = "-Com";
  char* argv[] = {programa, opcion, valor, comprueba, nullptr};
  int codigo = 0;
  // The -1 means that nivaro returned instead of ending the program; its own code is looked at
  // next.
  EXPECT_EQ(-1, e.codigosalida([&] { codigo = nivaro(4, argv); }));
  EXPECT_EQ(CODIGOERROR, codigo);
  EXPECT_EQ("linea 2: LOG repetido (ya en la linea 1): vale \"C.LOG\" de -Log\r\n    LOG B.LOG\r\n",
            avisosde(e.vista.normal));
}

// The example node's sheet, checked by hand against its bands and step lengths (tests/tarifasejemplo.txt
// says how), through the real program: plain text on stdout, nothing written, no lock left.
TEST(compruebaconfig, RealProgramShowsTheExampleNodeAndWritesNothing) {
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  // The program runs on a copy, so that anything it did write would not touch the examples. The
  // folder is recorded after the copying and before the run; equal records before and after show
  // that no file was added or changed.
  std::filesystem::copy(NIVARO_FUENTES "/examples", d, std::filesystem::copy_options::recursive);
  auto antes = fotocarpeta(d);
  resultado r = ejecutanivaro(d, {"-Comprueba"});
  EXPECT_EQ(antes, fotocarpeta(d));
  EXPECT_EQ("", r.error);
  std::string esperado = leefichero(NIVARO_FUENTES "/tests/tarifasejemplo.txt");
  // The expected file opens with its explanation, which is cut off here. The ASSERT has to come
  // first, because substr throws when it is given npos.
  ASSERT_NE(std::string::npos, esperado.find("Tarifas de NIVARO.CFG\n"));
  esperado = esperado.substr(esperado.find("Tarifas de NIVARO.CFG\n"));
  EXPECT_EQ(esperado, hojade(r.salida, "\n"));
  // Its one warning: a name longer than both reports show.
  EXPECT_NE(std::string::npos, r.salida.find(": nombre de 29 caracteres: el informe de llamadas lo corta a\n"));
  // With one warning the summary uses the singular. The search above leaves out the line number,
  // so lines may move in the example file without breaking this test.
  EXPECT_NE(std::string::npos, r.salida.find("\nNIVARO.CFG: 1 aviso.\n"));
  EXPECT_EQ(CODIGOERROR, r.codigo);
}

// A check whose text cannot be written has not been done, even of a file without warnings.
// A file that names no log, and no -Log: the run would stop at once, so the check says so of the
// whole file, in the words of the run's error.
TEST(compruebaconfig, WarnsOfAFileThatNamesNoLog) {
  // The first text has no LOG line at all; the second has the keyword without a value, which
  // leaves LOG just as empty.
  for (const char* log : {"", "+LOG\n"}) {
    SCOPED_TRACE(log);
    // The last line sets no log, but its letters keep comprueba from adding -Log, which would make
    // the warning go away.
    comprobacion c = comprueba(nodo + log + "# LOG\n");
    EXPECT_EQ(CODIGOERROR, c.codigo);
    EXPECT_EQ("NIVARO.CFG no dice que log leer (LOG).\r\n", avisosde(c.salida));
  }
}

TEST(compruebaconfig, RealProgramFailsWhenItCannotWriteItsText) {
  const char* bin = std::getenv("NIVARO_BIN");
  if (!bin) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  // Every write to this device fails as if the disk were full. Systems without it cannot run the
  // test.
  if (!existefichero("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  escribefichero(d + "/NIVARO.CFG", nodo + "+LOG FD.LOG\n");
  // This first run, with an output that works, shows that the file gives no warnings. The error
  // code of the second run can then come only from the failed writing.
  ASSERT_EQ(0, ejecutanivaro(d, {"-Comprueba"}).codigo);
  // A shell is needed to send the output to /dev/full and the errors to a file. It changes to the
  // folder first, so the program's path has to hold from there too.
  std::string orden = "cd '" + d + "' && '" + bin + "' -Comprueba >/dev/full 2>'" + d + "/errores'";
  int estado = std::system(orden.c_str());
  // std::system returns a wait status, not an exit code; WEXITSTATUS means something only if the
  // shell ended normally.
  EXPECT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(CODIGOERROR, WEXITSTATUS(estado));
  EXPECT_EQ("ERROR: Imposible escribir en la salida estandar\n", leefichero(d + "/errores"));
}

// A file that cannot be read ends the check as it ends a run, with nothing on stdout.
TEST(compruebaconfig, RealProgramEndsAsARunWhenTheFileCannotBeRead) {
  // Both blocks share one folder and their order counts: the first needs it without a NIVARO.CFG,
  // and the second writes one there.
  if (!std::getenv("NIVARO_BIN")) GTEST_SKIP() << "NIVARO_BIN names the program under test";
  carpetaprueba temporal;
  const std::string& d = temporal.ruta;
  ASSERT_FALSE(d.empty());
  {
    SCOPED_TRACE("no NIVARO.CFG");
    resultado r = ejecutanivaro(d, {"-Com"});
    // A missing file ends the program with 255 and not with CODIGOERROR, so a caller can tell it
    // from a check that warned. The empty output follows from compruebaconfig reading the file
    // before it writes anything.
    EXPECT_EQ(255, r.codigo);
    EXPECT_EQ("\r\n\nNIVARO.CFG no encontrado.\n", r.error);
    EXPECT_EQ("", r.salida);
  }
  {
    SCOPED_TRACE("an unknown keyword");
    escribefichero(d + "/NIVARO.CFG", "SYSOP Ana\r\nPRECIO 5\r\n");
    resultado r = ejecutanivaro(d, {"-Log", "X.LOG", "-comprueba"});
    EXPECT_EQ(CODIGOERROR, r.codigo);
    EXPECT_EQ("ERROR en NIVARO.CFG: Comando desconocido\nPRECIO 5\n(linea 2 de NIVARO.CFG)\n", r.error);
    EXPECT_EQ("", r.salida);
  }
}
