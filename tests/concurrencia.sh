#!/usr/bin/env bash
# Runs that share their node with other writers and with each other. A tosser keeps writing the next
# n.msg in NETMAIL (one above the highest present, never over a file: noclobber opens with O_EXCL)
# while several runs go on: afterwards every message of both is there, unchanged. Two runs started
# at once: the second waits for the first and says so once, both complete, and each run's files
# are a lone run's. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v mkfifo >/dev/null || { echo "mkfifo is not installed"; exit 77; }

referencia "$tmp/solo"
referencia "$tmp/solonov" -Ini 1/11/91

# Which of the lone run's messages (1 to 3) the file is, or nothing.
cualmensaje() {
  local k
  for k in 1 2 3; do igualmensaje "$1" "$tmp/solo/MAIL/$k.msg" && echo "$k" && return; done
}

# --- A tosser writing messages in a loop beside several runs.
n=$tmp/buzon
nodo "$n"
tosser() {
  set -C
  local i=0 f k mayor
  while [ ! -e "$tmp/basta" ]; do
    mayor=0
    for f in "$n"/MAIL/*.msg; do
      k=${f##*/}
      k=${k%.msg}
      [[ $k =~ ^[0-9]+$ ]] && ((10#$k > mayor)) && mayor=$((10#$k))
    done
    k=$((mayor + 1))
    if { printf 'Mensaje %d del tosser\r\n' "$i" >"$n/MAIL/$k.msg"; } 2>/dev/null; then
      echo "$k $i" >>"$tmp/deltosser"
      i=$((i + 1))
    fi
  done
}
escritos() { cat "$tmp/deltosser" 2>/dev/null | wc -l; }
masque() { [ "$(escritos)" -gt "$1" ]; }
tosser &
hijos+=("$!")
escritor=$!
espera 30 test -s "$tmp/deltosser" || falla "the tosser wrote nothing"
ejecuciones=6
pids=()
for ((r = 0; r < ejecuciones; r++)); do
  (cd "$n" && exec "$bin" </dev/null >/dev/null 2>"$tmp/errores$r") &
  pids+=("$!")
  hijos+=("$!")
done
for ((r = 0; r < ejecuciones; r++)); do
  esperafin "${pids[$r]}" 120
  codigo=$?
  [ "$codigo" = 1 ] || falla "run $r beside the tosser ended with $codigo: $(cat "$tmp/errores$r")"
done
# The tosser goes on after the last run, so that its numbers are on both sides of the runs'.
ultimo=$(escritos)
espera 30 masque "$ultimo" || falla "the tosser stopped"
touch "$tmp/basta"
echo "the tosser wrote $(escritos) messages beside $ejecuciones runs"
wait "$escritor"

# Each number of the tosser holds what it wrote there; every other message is one of a run's.
declare -A deltosser=()
while read -r k i; do
  deltosser[$k]=1
  cmp -s "$n/MAIL/$k.msg" <(printf 'Mensaje %d del tosser\r\n' "$i") || falla "the tosser's $k.msg was changed"
done <"$tmp/deltosser"
clases=""
total=0
for f in $(cd "$n/MAIL" && ls -- *.msg | sort -n); do
  total=$((total + 1))
  [ -n "${deltosser[${f%.msg}]:-}" ] && continue
  k=$(cualmensaje "$n/MAIL/$f")
  [ -n "$k" ] || falla "$f is neither the tosser's nor a whole message of a run"
  clases+=$k
done
# The runs come one after the other, each putting its three messages in order.
esperadas=$(printf '123%.0s' $(seq $ejecuciones))
[ "$clases" = "$esperadas" ] || falla "the runs' messages, in order of number, are '$clases', not '$esperadas'"
[ "$total" = $((${#deltosser[@]} + 3 * ejecuciones)) ] ||
  falla "$total messages, not the tosser's ${#deltosser[@]} and the runs' $((3 * ejecuciones))"
[ -z "$(temporales "$n")" ] || falla "temporaries left: $(temporales "$n")"
igualesinformes "$n" "$tmp/solo" "beside the tosser"

# --- Two runs at once. The log is a FIFO that the test fills: the first run holds the folder while
# it reads, so the second certainly finds it taken. Which of the two gets it is the kernel's choice.
n=$tmp/dos
nodo "$n"
ponlog "$n" FIFO.LOG
mkfifo "$n/FIFO.LOG"
(cd "$n" && exec "$bin" </dev/null >"$tmp/dos.salida0" 2>"$tmp/dos.errores0") &
pids=("$!")
(cd "$n" && exec "$bin" -Ini 1/11/91 </dev/null >"$tmp/dos.salida1" 2>"$tmp/dos.errores1") &
pids+=("$!")
hijos+=("${pids[@]}")
aviso="Esperando a que termine otra copia de NIVARO..."
quienespera() { grep -lx "$aviso" "$tmp/dos.errores0" "$tmp/dos.errores1" 2>/dev/null | grep -o '[01]$'; }
espera 30 quienespera >/dev/null || falla "neither run says that it waits"
segunda=$(quienespera)
primera=$((1 - ${segunda:-0}))
for r in "$primera" "${segunda:-1}"; do
  # The log goes to the run that holds the folder: the other has not opened it yet.
  timeout 30 sh -c 'cat "$1" >"$2"' - "$n/MAILER.LOG" "$n/FIFO.LOG" || falla "run $r did not read its log"
  esperafin "${pids[$r]}" 120
  codigo=$?
  [ "$codigo" = 1 ] || falla "run $r of the two ended with $codigo"
done
[ -s "$tmp/dos.errores$primera" ] && falla "the first run said: $(cat "$tmp/dos.errores$primera")"
[ "$(cat "$tmp/dos.errores${segunda:-1}")" = "$aviso" ] || falla "the second run said: $(cat "$tmp/dos.errores${segunda:-1}")"
referencias=("$tmp/solo" "$tmp/solonov")
[ "$(ls "$n/MAIL")" = "$(printf '%s.msg\n' 1 2 3 4 5 6)" ] || falla "messages: $(ls "$n/MAIL" | tr '\n' ' ')"
for k in 1 2 3; do
  igualnumero "$n" "$k" "${referencias[$primera]}" "$k" "the first of two runs"
  igualnumero "$n" $((k + 3)) "${referencias[${segunda:-1}]}" "$k" "the second of two runs"
done
igualesinformes "$n" "${referencias[${segunda:-1}]}" "the second of two runs"
resultado
