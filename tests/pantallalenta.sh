#!/usr/bin/env bash
# A log that comes slowly, through a FIFO, in a real 80x25 terminal: the first calls must be on the
# screen while the program waits for the rest, long before the log ends.
# Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
alterminar+=("exec 9>&- 2>/dev/null")  # the FIFO given back before the server goes

nodo "$tmp/run"
log=$(sed -n 's/^+\{0,1\}[[:space:]]*LOG[[:space:]]\{1,\}\([^#[:space:]]*\).*/\1/Ip' "$src/examples/NIVARO.CFG" | tr -d '\r' | head -1)
rm "$tmp/run/$log"
mkfifo "$tmp/run/$log"  # in place of the node's log
printf -v orden 'cd %q && %q' "$tmp/run" "$bin"
panel lenta "$orden" || { falla "tmux could not start"; resultado; }

# The first third of the example log, and the FIFO kept open: the program now waits for more.
total=$(wc -l < "$src/examples/$log")
exec 9> "$tmp/run/$log"
head -n $((total / 3)) "$src/examples/$log" >&9
primera=$(grep -a -m1 -n 'Calling' "$src/examples/$log" | cut -d: -f1)
# A priced call inside the work window, within two seconds.
llamadavista() {
  t capture-pane -p -t lenta > "$tmp/pantalla.txt"
  grep -Eq '│ [0-9]{2}/[0-9]{2}/[0-9]{2} ' "$tmp/pantalla.txt"
}
espera 2 llamadavista || falla "no call on the screen while the program waits for the log"
echo "pane while the log is a third written (first call at line $primera of $total):"
cat "$tmp/pantalla.txt"
[ -s "$tmp/lenta.codigo" ] && falla "the run ended before the log did"

tail -n +$((total / 3 + 1)) "$src/examples/$log" >&9
exec 9>&-
esperapanel lenta || falla "the run did not end after the log did"
[ "$(codigopanel lenta)" = "1" ] || falla "exit code $(codigopanel lenta), not 1"
[ -s "$tmp/run/COSTES.TXT" ] || falla "no call report after the log ended"
resultado
