#!/usr/bin/env bash
# -Pantalla in a real 80x25 terminal: the run is only shown, and the user must be left looking at its
# totals. The list of unlisted BBS, longer than the work window, comes before them, so the window's
# last rows hold the totals and nothing of the list follows them.
# Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal

nodo "$tmp/run"
printf -v orden 'cd %q && %q -Pantalla' "$tmp/run" "$bin"
panel sola "$orden" || { falla "tmux could not start"; resultado; }
esperapanel sola 20 || falla "the run in the pane did not end"
t capture-pane -p -t sola > "$tmp/pantalla.txt"
echo "captured pane:"
cat "$tmp/pantalla.txt"
[ "$(codigopanel sola)" = "1" ] || falla "exit code $(codigopanel sola), not 1 (a complete run)"

# The rows of the work window (8 to 22).
sed -n '8,22p' "$tmp/pantalla.txt" > "$tmp/ventana.txt"
fila() { grep -n -F -- "$1" "$tmp/ventana.txt" | tail -1 | cut -d: -f1; }
total=$(fila 'Total factura.:')
[ -n "$total" ] || falla "the totals are not in the work window at the end"
lista=$(fila 'correctamente los importes de las llamadas hechas a ellas.')
if [ -n "$total" ] && [ -n "$lista" ] && [ "$lista" -gt "$total" ]; then
  falla "the list of unlisted BBS comes after the totals"
fi
if [ -n "$total" ] && sed -n "$((total + 1)),\$p" "$tmp/ventana.txt" | grep -q 'BBS'; then
  falla "something of the list stands below the totals"
fi
[ -z "$(ls "$tmp/run" | grep -v -e '^NIVARO.CFG$' -e '^MAILER.LOG$' -e '^MAIL$')" ] || falla "the run wrote files"
resultado
