#!/usr/bin/env bash
# What others leave in a shared node folder. Links at every final name (the reports, NIVARO.DAT, the
# next message number) to a FIFO that someone reads and to a terminal (a pty): nothing goes through
# them, each link is replaced by its file (a message passes over a linked number). A FIFO that nobody
# reads, at a report's name: the run ends at once with that file's creation error, everything as it
# was, and the next run does not wait. Temporaries planted under other names, held as a live run
# holds its own: the run takes names of its own and leaves them. A run in another PID namespace
# sharing NETMAIL beside a stopped live run: it leaves the live run's temporaries, and both complete
# with all their messages. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v mkfifo >/dev/null || { echo "mkfifo is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

referencia "$tmp/solonov" -Ini 1/11/91
base=$tmp/base
referencia "$base"
restos() { find "$1" -name '.nivaro-*'; }
finales=(COSTES.TXT COSTEBBS.TXT COSTEMES.TXT LLAMADAS.CSV COSTES.HTM NIVARO.DAT MAIL/4.msg)

# --- Links to a FIFO with a reader, then to a pty whose other end the test reads.
python3 - "$tmp/pty" "$tmp/delpty" <<'EOF_PTY' &
import os, pty, sys, time
maestro, esclavo = pty.openpty()
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(os.ttyname(esclavo))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
with open(sys.argv[2], "wb") as salida:
    os.set_blocking(maestro, False)
    fin = time.time() + 120
    while time.time() < fin and os.path.exists(sys.argv[1]):
        try:
            salida.write(os.read(maestro, 4096))
            salida.flush()
        except BlockingIOError:
            time.sleep(0.01)
EOF_PTY
hijos+=("$!")
espera 30 test -s "$tmp/pty" || falla "no pty"
mkfifo "$tmp/fifo"
(exec cat <>"$tmp/fifo" >"$tmp/delfifo") &
hijos+=("$!")
for destino in "$tmp/fifo" "$(cat "$tmp/pty")"; do
  n=$tmp/enlaces
  rm -rf "$n"
  cp -a "$base" "$n"
  for f in "${finales[@]}"; do ln -sfn "$destino" "$n/$f"; done
  (cd "$n" && timeout 60 "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>"$tmp/errores")
  codigo=$?
  caso="links to $destino"
  [ "$codigo" = 1 ] || falla "$caso: exit $codigo: $(cat "$tmp/errores")"
  for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT LLAMADAS.CSV COSTES.HTM; do
    [ -f "$n/$f" ] && [ ! -L "$n/$f" ] && cmp -s "$n/$f" "$tmp/solonov/$f" || falla "$caso: $f is not the run's report"
  done
  [ -e "$n/NIVARO.DAT" ] || [ -L "$n/NIVARO.DAT" ] && falla "$caso: NIVARO.DAT left behind"
  [ "$(readlink "$n/MAIL/4.msg")" = "$destino" ] || falla "$caso: the link at 4.msg changed"
  [ "$(ls "$n/MAIL" | sort -n | tr '\n' ' ')" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg 7.msg " ] ||
    falla "$caso: messages $(ls "$n/MAIL" | tr '\n' ' ')"
  [ -z "$(restos "$n")" ] || falla "$caso: left behind: $(restos "$n")"
done
sleep 0.2
[ -s "$tmp/delfifo" ] && falla "the FIFO got $(wc -c <"$tmp/delfifo") bytes"
[ -s "$tmp/delpty" ] && falla "the terminal got $(wc -c <"$tmp/delpty") bytes"
rm -f "$tmp/pty"

# --- A FIFO that nobody reads at the name of a report.
n=$tmp/sinlector
cp -a "$base" "$n"
rm "$n/COSTEBBS.TXT"
mkfifo "$n/COSTEBBS.TXT"
antes=$(foto "$n")
inicio=$SECONDS
(cd "$n" && timeout 60 "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 2 ] || falla "a FIFO without reader: exit $codigo"
[ "$(cat "$tmp/errores")" = "ERROR: Imposible crear fichero COSTEBBS.TXT" ] || falla "a FIFO without reader: said '$(cat "$tmp/errores")'"
[ "$(foto "$n")" = "$antes" ] || falla "a FIFO without reader: the node changed: $(diff <(echo "$antes") <(foto "$n"))"
(cd "$n" && timeout 60 "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>"$tmp/errores")
[ -s "$tmp/errores" ] && grep -q Esperando "$tmp/errores" && falla "a FIFO without reader: the next run waited"
((SECONDS - inicio < 30)) || falla "a FIFO without reader: the runs took $((SECONDS - inicio)) s"

# --- Temporaries planted under the names older runs used for the next process ids, and under the
# present form for this host, each held as a live run holds its own.
n=$tmp/plantados
cp -a "$base" "$n"
host=$(hostname 2>/dev/null | tr -c 'A-Za-z0-9_\n-' _)
plantados=()
for ((k = 1; k <= 40; k++)); do
  for c in "$n" "$n/MAIL"; do
    plantados+=("$c/.nivaro-$(($$ + k))-$k.tmp" "$c/.nivaro-$host-$(($$ + k))-$(printf '%016x' "$k").tmp")
  done
done
touch "${plantados[@]}"
python3 - "${plantados[@]}" <<'EOF_TENER' &
import fcntl, os, sys, time
abiertos = [open(f) for f in sys.argv[1:]]
for f in abiertos:
    fcntl.flock(f, fcntl.LOCK_EX)
open(sys.argv[1] + ".listo", "w").close()
time.sleep(120)
EOF_TENER
tenedor=$!
hijos+=("$tenedor")
espera 30 test -e "${plantados[0]}.listo" || falla "planted: nobody holds them"
rm -f "${plantados[0]}.listo"
(cd "$n" && "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] || falla "planted temporaries: exit $codigo: $(cat "$tmp/errores")"
[ "$(estadocolocacion "$n" "$base" "$tmp/solonov")" = nuevo ] || falla "planted: $(estadocolocacion "$n" "$base" "$tmp/solonov")"
[ "$(restos "$n" | sort)" = "$(printf '%s\n' "${plantados[@]}" | sort)" ] || falla "planted: the planted names changed"
kill "$tenedor"

# --- A run in a PID namespace of its own (where the live run's process id names nobody) shares
# NETMAIL with a live run that is stopped while it holds its temporaries.
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  ajeno=(unshare --pid --fork --mount-proc)
elif unshare --user --map-root-user --pid --fork --mount-proc true 2>/dev/null; then
  ajeno=(unshare --user --map-root-user --pid --fork --mount-proc)
else
  ajeno=()
  echo "no PID namespace here: the sweep case is skipped"
fi
if [ ${#ajeno[@]} -gt 0 ]; then
  a=$tmp/vivo
  b=$tmp/vecino
  nodo "$a"
  nodo "$b"
  ponlog "$a" FIFO.LOG
  mkfifo "$a/FIFO.LOG"
  sed -i 's|^+NETMAIL .*|+NETMAIL       ../vivo/MAIL\\|' "$b/NIVARO.CFG"
  exec 3<>"$a/FIFO.LOG"
  # The run must not hold the FIFO itself, or it would never see the end of its log.
  (cd "$a" && exec "$bin" </dev/null >/dev/null 2>"$tmp/errores.vivo" 3>&-) &
  vivo=$!
  hijos+=("$vivo")
  head -n 400 "$a/MAILER.LOG" >&3
  espera 30 sh -c '[ -n "$(find "$1" -name ".nivaro-*.tmp")" ]' - "$a/MAIL" || falla "the live run never began its messages"
  # A run makes a temporary and then locks it: stopped in between, it leaves one that nobody holds
  # yet, which a sweep rightly takes (the run then makes another). The test stops it where it
  # holds each of its temporaries.
  detenidoconsuyos() {
    local t
    kill -s STOP "$vivo"
    espera 10 detenido "$vivo" || return 1
    for t in $(find "$a/MAIL" -name '.nivaro-*.tmp'); do
      sh -c 'exec 9<"$1" && ! flock -n 9' - "$t" || { kill -s CONT "$vivo"; return 1; }
    done
  }
  espera 30 detenidoconsuyos || falla "the live run never stopped holding its temporaries"
  suyos=$(find "$a/MAIL" -name '.nivaro-*.tmp' | sort)
  (cd "$b" && exec "${ajeno[@]}" "$bin" </dev/null >/dev/null 2>"$tmp/errores.vecino" 3>&-)
  codigo=$?
  [ "$codigo" = 1 ] || falla "the neighbour in another namespace: exit $codigo: $(cat "$tmp/errores.vecino")"
  ahora=$(find "$a/MAIL" -name '.nivaro-*.tmp' | sort)
  [ "$ahora" = "$suyos" ] || falla "the neighbour took the live run's temporaries: $(diff <(echo "$suyos") <(echo "$ahora"))"
  kill -s CONT "$vivo"
  timeout 30 sh -c 'tail -n +401 "$1" >&3' - "$a/MAILER.LOG" || falla "the live run did not read its log"
  exec 3>&-
  esperafin "$vivo" 60
  codigo=$?
  [ "$codigo" = 1 ] || falla "the live run: exit $codigo: $(cat "$tmp/errores.vivo")"
  [ "$(ls "$a/MAIL" | sort -n | tr '\n' ' ')" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg " ] ||
    falla "beside a neighbour: messages $(ls "$a/MAIL" | tr '\n' ' ')"
  for k in 1 2 3; do
    igualnumero "$a" "$k" "$base" "$k" "the neighbour"
    igualnumero "$a" $((k + 3)) "$base" "$k" "the live run"
  done
  [ -z "$(restos "$a")$(restos "$b")" ] || falla "beside a neighbour: left behind: $(restos "$a") $(restos "$b")"
fi
resultado
