#!/usr/bin/env bash
# A log that comes slowly, through a FIFO, in a real 80x25 terminal: the first calls must be on the
# screen while the program waits for the rest, long before the log ends.
# Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
alterminar+=("exec 9>&- 2>/dev/null")  # the FIFO given back before the server goes

mkdir "$tmp/run"
cp "$src/examples/NIVARO.CFG" "$tmp/run/"
mkdir "$tmp/run/MAIL"
log=$(sed -n 's/^+\{0,1\}[[:space:]]*LOG[[:space:]]\{1,\}\([^#[:space:]]*\).*/\1/Ip' "$src/examples/NIVARO.CFG" | tr -d '\r' | head -1)
mkfifo "$tmp/run/$log"
printf -v orden 'cd %q && %q; echo $? > %q; exec sleep 600' "$tmp/run" "$bin" "$tmp/codigo"
t new-session -d -x 80 -y 25 "$orden" || { echo "tmux could not start"; exit 1; }

# The first third of the example log, and the FIFO kept open: the program now waits for more.
total=$(wc -l < "$src/examples/$log")
exec 9> "$tmp/run/$log"
head -n $((total / 3)) "$src/examples/$log" >&9
primera=$(grep -a -m1 -n 'Calling' "$src/examples/$log" | cut -d: -f1)
# A priced call inside the work window, within two seconds.
visto=""
for _ in $(seq 40); do
  t capture-pane -p > "$tmp/pantalla.txt"
  if grep -Eq '│ [0-9]{2}/[0-9]{2}/[0-9]{2} ' "$tmp/pantalla.txt"; then
    visto=si
    break
  fi
  sleep 0.05
done
echo "pane while the log is a third written (first call at line $primera of $total):"
cat "$tmp/pantalla.txt"
[ -n "$visto" ] || falla "no call on the screen while the program waits for the log"
[ -s "$tmp/codigo" ] && falla "the run ended before the log did"

tail -n +$((total / 3 + 1)) "$src/examples/$log" >&9
exec 9>&-
for _ in $(seq 200); do
  [ -s "$tmp/codigo" ] && break
  sleep 0.05
done
[ "$(cat "$tmp/codigo" 2>/dev/null)" = "1" ] || falla "exit code $(cat "$tmp/codigo" 2>/dev/null), not 1"
[ -s "$tmp/run/COSTES.TXT" ] || falla "no call report after the log ended"
[ "$fallos" -eq 0 ] && echo PASS
exit "$fallos"
