#!/usr/bin/env bash
# -Comprueba in a real 80x25 terminal is plain text, never the full screen of a run: tmux runs it in
# a pane of a copy of the example node, and the pane (with what scrolled off its top) must hold
# exactly the lines the check writes into a file, none wider than 80 columns, with the same exit
# code; the node's folder stays as it was. Arguments: the nivaro binary and the source folder.
set -u
bin=$(realpath "$1")
src=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
export LC_ALL=C.UTF-8
unset TMUX

dir=$(mktemp -d)
sock="nivaro-comprueba-$$"
t() { tmux -u -L "$sock" -f "$dir/tmux.conf" "$@"; }
trap 't kill-server >/dev/null 2>&1; rm -rf "$dir"' EXIT
printf 'set -g status off\nset -g history-limit 5000\n' > "$dir/tmux.conf"
cp -R "$src/examples" "$dir/nodo"
(cd "$dir/nodo" && find . -type f -exec md5sum {} + | sort) > "$dir/antes.txt"

(cd "$dir/nodo" && "$bin" -Comprueba > "$dir/esperado.txt")
esperado=$?
printf -v orden 'cd %q && %q -Comprueba; echo $? > %q; exec sleep 600' "$dir/nodo" "$bin" "$dir/codigo"
t new-session -d -x 80 -y 25 "$orden" || { echo "tmux could not start"; exit 1; }
for _ in $(seq 200); do
  [ -s "$dir/codigo" ] && break
  sleep 0.05
done
sleep 0.1
t capture-pane -p -S - | sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$dir/pantalla.txt"
sed -e 's/[[:space:]]*$//' "$dir/esperado.txt" > "$dir/esperado.limpio"

fallos=0
[ "$(cat "$dir/codigo" 2>/dev/null)" = "$esperado" ] || {
  echo "FAIL: exit code '$(cat "$dir/codigo" 2>/dev/null)' in the terminal, '$esperado' into a file"; fallos=1; }
if ! diff -u "$dir/esperado.limpio" "$dir/pantalla.txt"; then
  echo "FAIL: the pane is not the plain text of -Comprueba"
  fallos=1
fi
grep -q $'\u2591' "$dir/pantalla.txt" && { echo "FAIL: the shade of the full screen is in the pane"; fallos=1; }
ancho=$(wc -L < "$dir/esperado.txt")
[ "$ancho" -le 80 ] || { echo "FAIL: a line of $ancho columns"; fallos=1; }
(cd "$dir/nodo" && find . -type f -exec md5sum {} + | sort) > "$dir/despues.txt"
diff -u "$dir/antes.txt" "$dir/despues.txt" || { echo "FAIL: the check changed the node's folder"; fallos=1; }
[ $fallos = 0 ] || exit 1
echo "PASS"
