#!/usr/bin/env bash
# The bundled example node runs to its end: exit code 1, the three reports complete, one message per
# report in the NETMAIL folder, the calls as CSV and the HTML page, and the work file gone.
# Arguments: <nivaro binary> <source dir>.
set -u
bin=$1
src=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/nivaro-ejemplo-prueba.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp -R "$src/examples/." "$dir/"
mkdir -p "$dir/MAIL"
(cd "$dir" && "$bin" </dev/null >"$dir/salida" 2>"$dir/errores")
code=$?
fallo() { echo "$1"; echo "--- stdout"; cat "$dir/salida"; echo "--- stderr"; cat "$dir/errores"; exit 1; }
[ "$code" -eq 1 ] || fallo "exit code $code, expected 1"
[ -s "$dir/errores" ] && fallo "error output on a complete run"
# Each report ends with its invoice total, in CR LF lines.
for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT; do
  [ -s "$dir/$f" ] || fallo "$f missing or empty"
  [ "$(grep -c $'\r$' "$dir/$f")" -eq "$(wc -l <"$dir/$f")" ] || fallo "$f has lines without CR LF"
done
grep -q 'Total factura\.:' "$dir/COSTES.TXT" || fallo "COSTES.TXT has no totals"
grep -q 'Lista de BBS que aparecen en el .LOG' "$dir/COSTES.TXT" || fallo "COSTES.TXT lacks the unlisted BBS"
grep -q 'Total factura\.:' "$dir/COSTEBBS.TXT" || fallo "COSTEBBS.TXT has no totals"
grep -q 'Octubre' "$dir/COSTEMES.TXT" && grep -q 'Noviembre' "$dir/COSTEMES.TXT" || fallo "COSTEMES.TXT lacks a month"
grep -q 'TOTALES:' "$dir/COSTEMES.TXT" || fallo "COSTEMES.TXT has no TOTALES line"
mensajes=$(cd "$dir/MAIL" && ls -1 -- *.msg 2>/dev/null | sort -n | tr '\n' ' ')
[ "$mensajes" = "1.msg 2.msg 3.msg " ] || fallo "messages: '$mensajes', expected 1.msg 2.msg 3.msg"
asuntos=("" "Informe de llamadas realizadas." "Informe de costes por BBS." "Informe de costes por meses.")
for n in 1 2 3; do
  asunto=$(head -c 144 "$dir/MAIL/$n.msg" | tail -c 72 | tr -d '\0')
  [ "$asunto" = "${asuntos[$n]}" ] || fallo "$n.msg subject '$asunto'"
  tail -c +191 "$dir/MAIL/$n.msg" | head -c 20 | grep -q '^AREA: COSTES.LOCAL' || fallo "$n.msg lacks its AREA line"
done
# csv.sh reads the CSV file through; here it is only there, a row per call line after its header.
[ "$(head -1 "$dir/LLAMADAS.CSV")" = $'fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada\r' ] ||
  fallo "LLAMADAS.CSV missing or without its header row"
llamadas=$(grep -c -E '^ [0-9 ][0-9]/[0-9]{2}/[0-9]{2}  ' "$dir/COSTES.TXT")
[ "$(wc -l <"$dir/LLAMADAS.CSV")" -eq $((llamadas + 1)) ] || fallo "LLAMADAS.CSV has not one row per call line"
# navegador.sh opens the page in a browser; here it is only there, whole.
[ "$(tail -c 8 "$dir/COSTES.HTM" 2>/dev/null | od -An -c | tr -d ' ')" = '</html>\n' ] || fallo "COSTES.HTM missing or cut"
[ -e "$dir/NIVARO.DAT" ] && fallo "NIVARO.DAT left behind"
exit 0
