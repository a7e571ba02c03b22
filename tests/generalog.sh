#!/usr/bin/env bash
# The benchmark's log generator: one seed always gives the same bytes, and the log and the
# NIVARO.CFG it writes keep every promise the benchmark relies on: lines in the grammar the
# program reads, a date line for every day, every kind of call, and a configuration that identifies
# calls in all three ways and has a band for every minute of every day and of the holidays.
# Arguments: the nivaro binary (generalog is built beside it unless GENERALOG names it) and the
# source folder.
. "$2/tests/nodo.bash"
gen=${GENERALOG:-$(dirname "$bin")/generalog}
if [ ! -x "$gen" ]; then
  echo "SKIP: generalog is not built ($gen)"
  exit 77
fi
export LC_ALL=C

mkdir -p "$tmp/a" "$tmp/b" "$tmp/c" "$tmp/d"
"$gen" -s 7 -c "$tmp/a/NIVARO.CFG" 1M "$tmp/a/FD.LOG" >/dev/null || falla "generalog failed"
"$gen" -s 7 -c "$tmp/b/NIVARO.CFG" 1M "$tmp/b/FD.LOG" >/dev/null || falla "generalog failed"
"$gen" -s 7 1M "$tmp/c/FD.LOG" >/dev/null || falla "generalog without -c failed"
"$gen" -s 8 -c "$tmp/d/NIVARO.CFG" 1M "$tmp/d/FD.LOG" >/dev/null || falla "generalog with seed 8 failed"
cmp -s "$tmp/a/FD.LOG" "$tmp/b/FD.LOG" || falla "two logs of seed 7 differ"
cmp -s "$tmp/a/NIVARO.CFG" "$tmp/b/NIVARO.CFG" || falla "two configurations of seed 7 differ"
cmp -s "$tmp/a/FD.LOG" "$tmp/c/FD.LOG" || falla "writing the configuration changed the log"
cmp -s "$tmp/a/FD.LOG" "$tmp/d/FD.LOG" && falla "seeds 7 and 8 gave the same log"
[ -d "$tmp/a/MAIL" ] || falla "no MAIL folder beside the configuration"
if "$gen" 1X "$tmp/x.log" 2>/dev/null; then falla "size 1X accepted"; fi

tamano=$(stat -c %s "$tmp/a/FD.LOG")
if [ "$tamano" -gt 1048576 ] || [ "$tamano" -lt $((1048576 - 4096)) ]; then
  falla "a 1M log of $tamano bytes"
fi
if tr -d '\000\032' <"$tmp/a/FD.LOG" | cmp -s - "$tmp/a/FD.LOG"; then :; else
  falla "NUL or Ctrl-Z bytes in the log"
fi

awk '
function falla(m) { print "FAIL: " m; malos++ }
function enlinea(m) { falla(m " at " FILENAME ":" FNR ": " $0) }
function jdn(d, m, y,   a) {  # day number; its remainder by 7 is 0 on a Monday
  a = int((14 - m) / 12); y = y + 4800 - a; m = m + 12 * a - 3
  return d + int((153 * m + 2) / 5) + 365 * y + int(y / 4) - int(y / 100) + int(y / 400) - 32045
}
function seg(s) { return substr(s, 1, 2) * 3600 + substr(s, 4, 2) * 60 + substr(s, 7, 2) }
function casa(d, p,   i, c) {  # address against pattern, as the identification decides it
  if (index(p, ":") == 0 && index(d, ":") > 0) d = substr(d, index(d, ":") + 1)
  for (i = 1; i <= length(p); i++) {
    c = substr(p, i, 1)
    if (c == "*") return 1
    if (i > length(d) || (c != "?" && c != substr(d, i, 1))) return 0
  }
  c = substr(d, length(p) + 1, 1)
  return c == "" || c == "." || c == "@" || c == " "
}
function dia(w) { w = substr(w, 1, 2); return index("LUMAMIJUVISADOFE", w) ? (index("LUMAMIJUVISADOFE", w) + 1) / 2 - 1 : -1 }
function minuto(h) { return substr(h, 1, 2) * 60 + substr(h, 4, 2) }
BEGIN {
  split("Mon Tue Wed Thu Fri Sat Sun", dn, " "); for (i = 1; i <= 7; i++) sem[dn[i]] = i - 1
  split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mn, " "); for (i = 1; i <= 12; i++) mes[mn[i]] = i
}
{
  if (substr($0, length($0)) != "\r") enlinea("a line without CR LF")
  sub(/\r$/, "")
}

# ---- The configuration ----
FILENAME == ARGV[1] {
  sub(/#.*/, ""); sub(/[ \t]+$/, "")
  if ($0 == "") next
  if ($0 ~ /^\+/) {
    k = substr($1, 2); seccion = (k ~ /^FIN/) ? "" : k
    next
  }
  if ($0 ~ /^-/) { tipo = substr($0, 2); if (!(tipo in tipos)) falla("header of an unknown type " tipo); enbbs = 1; next }
  if (seccion == "TARIFAS") {
    ids[$1] = 1
    d0 = dia($2); d1 = d0
    if (index($2, "-")) d1 = dia(substr($2, index($2, "-") + 1))
    if (d0 < 0 || d1 < d0) falla("band with days " $2)
    for (x = d0; x <= d1; x++) for (m = minuto($3); m <= minuto($4); m++) banda[x, m] = 1
  } else if (seccion == "TIPOS") {
    tipos[$1] = 1; ntipos++
    if (NF != 5 || $3 <= 0 || $4 <= 0 || $5 <= 0) falla("call type without three steps: " $0)
  } else if (seccion == "FESTIVOS") {
    split($1, my, "/"); for (i = 2; i <= NF; i++) festivo[$i + 0, my[1] + 0, my[2] + 0] = 1
  } else if (enbbs) {
    n = $0; sub(/[ \t]*,.*/, "", n)
    if (toupper(n) in entrada) falla("directory entry given twice: " n)
    entrada[toupper(n)] = 1; nentradas++
    if (n ~ /^[0-9]/) patron[++npatrones] = n
  } else {
    clave[$1] = $2
  }
  next
}

# ---- The log ----
$0 ~ /^--/ {
  if ($0 !~ /^----------  (Mon|Tue|Wed|Thu|Fri|Sat|Sun) [0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9][0-9], /)
    enlinea("bad date line")
  d = substr($0, 17, 2) + 0; m = mes[substr($0, 20, 3)]; y = substr($0, 24, 2) + 0
  j = jdn(d, m, y < 80 ? 2000 + y : 1900 + y)
  if (j % 7 != sem[substr($0, 13, 3)]) enlinea("weekday not of that date")
  if (FNR > 1 && j != ultimo && j != ultimo + 1) enlinea("a day without its date line")
  if (j != ultimo) hora = 0
  ultimo = j; dias++
  if (festivo[d, m, y]) festivos++
  if (estado != "") enlinea("date line in the middle of a call")
  next
}
FNR == 1 { enlinea("the log does not begin with a date line") }
$0 !~ /^[-+=?~*%$:] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]  [^ ]/ { enlinea("bad line"); next }
{
  t = seg(substr($0, 3, 8))
  if (t < hora) enlinea("time going back")
  hora = t; c = substr($0, 1, 1); llamada = (c == "+" && substr($0, 13, 4) == "Call")
}
estado == "marcada" && !llamada && c != "=" { enlinea("a call followed by neither a modem line nor a call") }
estado == "marcada" && !llamada && c == "=" { estado = (substr($0, 13, 4) == "CONN") ? "conectada" : ""; if (estado == "") ocupadas++; else conexion = t; next }
estado == "marcada" && llamada { repetidas++ }
estado == "conectada" && llamada { alsiguiente++ }
estado == "conectada" && c == "=" && substr($0, 13, 4) == "CONN" { dobles++; estado = ""; next }
llamada {
  if ($0 !~ /^\+ ........  Calling [^,]+, [0-9]+:[0-9]+\/[0-9]+(\.[0-9]+)?(, [-0-9]+)?$/) enlinea("bad call line")
  nombre = substr($0, 21); sub(/,.*/, "", nombre)
  dir = substr($0, index($0, ",") + 2); sub(/,.*/, "", dir)
  if (length(nombre) > 35 || length(dir) > 19) enlinea("name or address too long")
  if (!(dir in clase)) {
    clase[dir] = ""; direcciones[++ndirecciones] = dir
    for (i = 1; i <= npatrones && clase[dir] == ""; i++) if (casa(dir, patron[i])) clase[dir] = "patron"
  }
  k = clase[dir]
  if (k == "") k = (toupper(nombre) in entrada) ? "nombre" : "ausente"
  llamadas[k]++
  if (k == "ausente") ausente[nombre] = 1
  if (k == "patron") porpatron[dir] = 1
  estado = "marcada"; enviado = recibido = 0
  next
}
c == "*" && substr($0, 13, 1) ~ /[SR]/ {
  ultima = substr($0, 13, 1)
  if (substr($0, 13, 4) ~ /^(Sent|Rcvd)$/) {
    if ($0 !~ /; [0-9]+b, /) enlinea("transfer line without its byte count")
    n = substr($0, index($0, ";") + 2) + 0
    if (ultima == "S") enviado += n; else recibido += n
  } else if (index($0, ";")) {
    enlinea("a transfer line that is not one has a byte count")
  }
}
c == "%" {
  if (substr($0, 13, 1) != "E" || index($0, "(") < 23) enlinea("bad total line")
  n = substr($0, index($0, "(") + 1) + 0
  if (n != (ultima == "S" ? enviado : recibido)) enlinea("total not the sum of its transfers")
  if (ultima == "S") enviado = 0; else recibido = 0
}
c == "$" {
  resto = substr($0, index($0, ",") + 1)
  if (resto !~ /^ [0-9]+:[0-5][0-9] connect, [0-9]+ bytes overhead$/) enlinea("bad end line")
  split(resto, p, /[: ]+/)
  if (estado == "conectada") {
    if (p[2] * 60 + p[3] != t - conexion) enlinea("connect time that is not the connection")
    terminadas++
  } else {
    entrantes++
  }
  estado = ""
}
END {
  if (malos > 20) print "... " malos " faults in all"
  for (k in clave) claves = claves " " k
  split("DIRECCION SYSOP LOG COSTES COSTE_BBS COSTE_MES NETMAIL PRECIOPASO IMPUESTO", w, " ")
  for (i in w) if (!(w[i] in clave)) falla("keyword missing: " w[i])
  if (clave["LOG"] != "FD.LOG") falla("LOG is not the log: " clave["LOG"])
  if (ntipos != 3) falla(ntipos " call types")
  for (x = 0; x <= 7; x++) for (m = 0; m < 1440; m++) if (!banda[x, m]) sinbanda++
  if (sinbanda) falla(sinbanda " day minutes without a band")
  if (nentradas < 450 || nentradas > 500) falla(nentradas " directory entries")
  if (npatrones < 20) falla(npatrones " address patterns")
  for (i = 1; i <= ndirecciones; i++) for (j = i + 1; j <= ndirecciones; j++) {
    a = direcciones[i]; b = direcciones[j]
    if (index(a, b) == 1 || index(b, a) == 1) empiezan++
  }
  if (empiezan < 10) falla(empiezan + 0 " pairs of addresses where one begins with the other")
  for (k in porpatron) npatron++
  for (k in ausente) nausentes++
  if (ndirecciones < 300) falla(ndirecciones " distinct addresses")
  if (npatron < 100) falla(npatron " addresses through patterns")
  if (nausentes < 1 || nausentes > 10) falla(nausentes " unlisted BBS")
  if (!llamadas["nombre"] || llamadas["ausente"] * 10 > llamadas["patron"] + llamadas["nombre"]) falla("calls by kind out of proportion")
  if (!festivos) falla("no holiday in the log")
  if (dias < 5) falla(dias " date lines")
  if (!ocupadas || !repetidas || !alsiguiente || !dobles || !terminadas || !entrantes)
    falla("a kind of call missing: busy " ocupadas ", redialled " repetidas ", closed by the next call " alsiguiente ", second connect " dobles ", ended " terminadas ", incoming " entrantes)
  exit malos > 0
}' "$tmp/a/NIVARO.CFG" "$tmp/a/FD.LOG" || falla "the log or its configuration breaks a promise above"

[ "$fallos" -eq 0 ] && echo "generalog: deterministic, grammar and configuration as promised"
resultado
