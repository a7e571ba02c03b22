#!/usr/bin/env bash
# --version and -h in a real 80x25 terminal are plain text: tmux runs them one after the other in a
# pane of a folder without NIVARO.CFG, and the pane must hold exactly their lines, as a shell command
# leaves them, with exit code 0 for both; the full screen of a run (its shade and title panel) never
# appears. Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
mkdir "$tmp/nodo"

printf -v orden 'cd %q && %q --version; a=$?; %q -Ini 5/9/91 -h; echo "$a $?" > %q' \
  "$tmp/nodo" "$bin" "$bin" "$tmp/codigos"
panel ayuda "$orden" || { falla "tmux could not start"; resultado; }
esperapanel ayuda || falla "the commands in the pane did not end"
t capture-pane -p -t ayuda | sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$tmp/pantalla.txt"

# The same lines that the program writes into a file, whose help text ends with the line of groups.
{ "$bin" --version; "$bin" -h; } > "$tmp/esperado.txt"
echo "captured pane:"
cat "$tmp/pantalla.txt"
[ "$(cat "$tmp/codigos" 2>/dev/null)" = "0 0" ] || falla "exit codes '$(cat "$tmp/codigos" 2>/dev/null)', not '0 0'"
diff -u "$tmp/esperado.txt" "$tmp/pantalla.txt" || falla "the pane is not the plain text of --version and -h"
grep -q $'\u2591' "$tmp/pantalla.txt" && falla "the shade of the full screen is in the pane"
resultado
