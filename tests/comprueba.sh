#!/usr/bin/env bash
# -Comprueba in a real 80x25 terminal is plain text, never the full screen of a run: tmux runs it in
# a pane of a copy of the example node, and the pane (with what scrolled off its top) must hold
# exactly the lines the check writes into a file, none wider than 80 columns, with the same exit
# code; the node's folder stays as it was. Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
nodo "$tmp/nodo"
(cd "$tmp/nodo" && find . -type f -exec md5sum {} + | sort) > "$tmp/antes.txt"

(cd "$tmp/nodo" && "$bin" -Comprueba > "$tmp/esperado.txt")
esperado=$?
printf -v orden 'cd %q && %q -Comprueba' "$tmp/nodo" "$bin"
panel comprueba "$orden" || { falla "tmux could not start"; resultado; }
esperapanel comprueba || falla "the check in the pane did not end"
t capture-pane -p -t comprueba -S - | sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$tmp/pantalla.txt"
sed -e 's/[[:space:]]*$//' "$tmp/esperado.txt" > "$tmp/esperado.limpio"

[ "$(codigopanel comprueba)" = "$esperado" ] ||
  falla "exit code '$(codigopanel comprueba)' in the terminal, '$esperado' into a file"
diff -u "$tmp/esperado.limpio" "$tmp/pantalla.txt" || falla "the pane is not the plain text of -Comprueba"
grep -q $'\u2591' "$tmp/pantalla.txt" && falla "the shade of the full screen is in the pane"
ancho=$(wc -L < "$tmp/esperado.txt")
[ "$ancho" -le 80 ] || falla "a line of $ancho columns"
(cd "$tmp/nodo" && find . -type f -exec md5sum {} + | sort) > "$tmp/despues.txt"
diff -u "$tmp/antes.txt" "$tmp/despues.txt" || falla "the check changed the node's folder"
resultado
