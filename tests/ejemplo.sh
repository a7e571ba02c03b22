#!/usr/bin/env bash
# The bundled example node runs to its end: exit code 1, the three reports complete, one message per
# report in the NETMAIL folder, the calls as CSV and the HTML page, and the work file gone.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
dir=$tmp/nodo
nodo "$dir"
(cd "$dir" && "$bin" </dev/null >"$tmp/salida" 2>"$tmp/errores")
code=$?
[ "$code" -eq 1 ] || falla "exit code $code, expected 1"
[ -s "$tmp/errores" ] && falla "error output on a complete run"
# Each report ends with its invoice total, in CR LF lines.
for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT; do
  [ -s "$dir/$f" ] || falla "$f missing or empty"
  [ "$(grep -c $'\r$' "$dir/$f")" -eq "$(wc -l <"$dir/$f")" ] || falla "$f has lines without CR LF"
done
grep -q 'Total factura\.:' "$dir/COSTES.TXT" || falla "COSTES.TXT has no totals"
grep -q 'Lista de BBS que aparecen en el .LOG' "$dir/COSTES.TXT" || falla "COSTES.TXT lacks the unlisted BBS"
grep -q 'Total factura\.:' "$dir/COSTEBBS.TXT" || falla "COSTEBBS.TXT has no totals"
grep -q 'Octubre' "$dir/COSTEMES.TXT" && grep -q 'Noviembre' "$dir/COSTEMES.TXT" || falla "COSTEMES.TXT lacks a month"
grep -q 'TOTALES:' "$dir/COSTEMES.TXT" || falla "COSTEMES.TXT has no TOTALES line"
mensajes=$(cd "$dir/MAIL" && ls -1 -- *.msg 2>/dev/null | sort -n | tr '\n' ' ')
[ "$mensajes" = "1.msg 2.msg 3.msg " ] || falla "messages: '$mensajes', expected 1.msg 2.msg 3.msg"
asuntos=("" "Informe de llamadas realizadas." "Informe de costes por BBS." "Informe de costes por meses.")
for n in 1 2 3; do
  asunto=$(head -c 144 "$dir/MAIL/$n.msg" | tail -c 72 | tr -d '\0')
  [ "$asunto" = "${asuntos[$n]}" ] || falla "$n.msg subject '$asunto'"
  tail -c +191 "$dir/MAIL/$n.msg" | head -c 20 | grep -q '^AREA: COSTES.LOCAL' || falla "$n.msg lacks its AREA line"
done
# csv.sh reads the CSV file through; here it is only there, a row per call line after its header.
[ "$(head -1 "$dir/LLAMADAS.CSV")" = $'fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada\r' ] ||
  falla "LLAMADAS.CSV missing or without its header row"
llamadas=$(grep -c -E '^ [0-9 ][0-9]/[0-9]{2}/[0-9]{2}  ' "$dir/COSTES.TXT")
[ "$(wc -l <"$dir/LLAMADAS.CSV")" -eq $((llamadas + 1)) ] || falla "LLAMADAS.CSV has not one row per call line"
# navegador.sh opens the page in a browser; here it is only there, whole.
[ "$(tail -c 8 "$dir/COSTES.HTM" 2>/dev/null | od -An -c | tr -d ' ')" = '</html>\n' ] || falla "COSTES.HTM missing or cut"
[ -e "$dir/NIVARO.DAT" ] && falla "NIVARO.DAT left behind"
if [ "$fallos" != 0 ]; then
  echo "--- stdout"; cat "$tmp/salida"; echo "--- stderr"; cat "$tmp/errores"
fi
resultado
