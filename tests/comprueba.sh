#!/usr/bin/env bash
# -Comprueba in a real 80x25 terminal is plain text, never the full screen of a run: tmux runs it in
# a pane of a copy of the example node, and the pane (with what scrolled off its top) must hold
# exactly the lines the check writes into a file, none wider than 80 columns, with the same exit
# code; the node's folder stays as it was. Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
cp -R "$src/examples" "$tmp/nodo"
(cd "$tmp/nodo" && find . -type f -exec md5sum {} + | sort) > "$tmp/antes.txt"

(cd "$tmp/nodo" && "$bin" -Comprueba > "$tmp/esperado.txt")
esperado=$?
printf -v orden 'cd %q && %q -Comprueba; echo $? > %q; exec sleep 600' "$tmp/nodo" "$bin" "$tmp/codigo"
t new-session -d -x 80 -y 25 "$orden" || { echo "tmux could not start"; exit 1; }
for _ in $(seq 200); do
  [ -s "$tmp/codigo" ] && break
  sleep 0.05
done
sleep 0.1
t capture-pane -p -S - | sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$tmp/pantalla.txt"
sed -e 's/[[:space:]]*$//' "$tmp/esperado.txt" > "$tmp/esperado.limpio"

fallos=0
[ "$(cat "$tmp/codigo" 2>/dev/null)" = "$esperado" ] || {
  echo "FAIL: exit code '$(cat "$tmp/codigo" 2>/dev/null)' in the terminal, '$esperado' into a file"; fallos=1; }
if ! diff -u "$tmp/esperado.limpio" "$tmp/pantalla.txt"; then
  echo "FAIL: the pane is not the plain text of -Comprueba"
  fallos=1
fi
grep -q $'\u2591' "$tmp/pantalla.txt" && { echo "FAIL: the shade of the full screen is in the pane"; fallos=1; }
ancho=$(wc -L < "$tmp/esperado.txt")
[ "$ancho" -le 80 ] || { echo "FAIL: a line of $ancho columns"; fallos=1; }
(cd "$tmp/nodo" && find . -type f -exec md5sum {} + | sort) > "$tmp/despues.txt"
diff -u "$tmp/antes.txt" "$tmp/despues.txt" || { echo "FAIL: the check changed the node's folder"; fallos=1; }
[ $fallos = 0 ] || exit 1
echo "PASS"
