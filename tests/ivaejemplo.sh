#!/usr/bin/env bash
# The example node with its IVA written as the three dated rates its comment gives: its log lies
# before the first change, so every output is byte for byte that of the single rate (the messages but
# for the date they were written). Arguments: <nivaro binary> <source dir>.
source "$(dirname "$0")/nodo.bash"

ejecuta() {
  (cd "$1" && "$bin" </dev/null >salida 2>errores; echo $? >codigo)
}

nodo "$tmp/una"
nodo "$tmp/fechas"
grep -q '^+IMPUESTO      12  ' "$tmp/fechas/NIVARO.CFG" || { echo "FAIL: the example has no IMPUESTO 12 line"; exit 1; }
sed -i 's|^+IMPUESTO .*|+IMPUESTO      12            # hasta el 31/12/91\
+IMPUESTO      13 1/1/92\
+IMPUESTO      15 1/8/92|' "$tmp/fechas/NIVARO.CFG"
[ "$(grep -c '^+IMPUESTO' "$tmp/fechas/NIVARO.CFG")" = 3 ] || falla "the rewritten NIVARO.CFG has not three IMPUESTO lines"

ejecuta "$tmp/una"
ejecuta "$tmp/fechas"
for f in codigo salida errores COSTES.TXT COSTEBBS.TXT COSTEMES.TXT LLAMADAS.CSV COSTES.HTM; do
  [ -f "$tmp/una/$f" ] || falla "the single-rate run wrote no $f"
  cmp -s "$tmp/una/$f" "$tmp/fechas/$f" || falla "$f differs with the dated rates"
done
[ "$(cat "$tmp/una/codigo")" = 1 ] || falla "exit code $(cat "$tmp/una/codigo"), expected 1"
for n in 1 2 3; do
  igualmensaje "$tmp/una/MAIL/$n.msg" "$tmp/fechas/MAIL/$n.msg" || falla "$n.msg differs with the dated rates"
done
# The check of the rewritten file lists the three periods and warns of nothing more than the original.
(cd "$tmp/una" && "$bin" -Comprueba >comprueba 2>&1)
(cd "$tmp/fechas" && "$bin" -Comprueba >comprueba 2>&1)
grep -q '^IVA por la fecha de la llamada:$' "$tmp/fechas/comprueba" || falla "-Comprueba lists no IVA periods"
grep -q '^  del 01/01/1992 al 31/07/1992  13%$' "$tmp/fechas/comprueba" || falla "-Comprueba lacks the 13% period"
[ "$(tail -1 "$tmp/una/comprueba")" = "$(tail -1 "$tmp/fechas/comprueba")" ] ||
  falla "-Comprueba counts other warnings: $(tail -1 "$tmp/fechas/comprueba")"
resultado
