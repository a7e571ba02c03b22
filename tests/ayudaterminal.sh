#!/usr/bin/env bash
# --version and -h in a real 80x25 terminal are plain text: tmux runs them one after the other in a
# pane of a folder without NIVARO.CFG, and the pane must hold exactly their lines, as a shell command
# leaves them, with exit code 0 for both; the full screen of a run (its shade and title panel) never
# appears. Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
mkdir "$tmp/nodo"

printf -v orden 'cd %q && %q --version; a=$?; %q -Ini 5/9/91 -h; echo "$a $?" > %q; exec sleep 600' \
  "$tmp/nodo" "$bin" "$bin" "$tmp/codigos"
t new-session -d -x 80 -y 25 "$orden" || { echo "tmux could not start"; exit 1; }
for _ in $(seq 200); do
  [ -s "$tmp/codigos" ] && break
  sleep 0.05
done
sleep 0.1
t capture-pane -p | sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$tmp/pantalla.txt"

# The same lines that the program writes into a file, whose help text ends with the line of groups.
{ "$bin" --version; "$bin" -h; } > "$tmp/esperado.txt"
echo "captured pane:"
cat "$tmp/pantalla.txt"
fallos=0
[ "$(cat "$tmp/codigos" 2>/dev/null)" = "0 0" ] || { echo "FAIL: exit codes '$(cat "$tmp/codigos" 2>/dev/null)', not '0 0'"; fallos=1; }
if ! diff -u "$tmp/esperado.txt" "$tmp/pantalla.txt"; then
  echo "FAIL: the pane is not the plain text of --version and -h"
  fallos=1
fi
grep -q $'\u2591' "$tmp/pantalla.txt" && { echo "FAIL: the shade of the full screen is in the pane"; fallos=1; }
[ $fallos = 0 ] || exit 1
echo "PASS"
