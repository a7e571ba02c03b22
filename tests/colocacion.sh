#!/usr/bin/env bash
# The commit of a run is one decision. A node with an earlier run's result gets a second run with
# other dates, stopped at every step of its commit (each sync, link, rename, unlink, and the journal's
# open and writes, found in a traced run): an injected error (EIO), SIGKILL and SIGTERM, through
# strace. After each, every final file is wholly the old or wholly the new, and all of them the same
# one: an error leaves all old with exit 2 and its error line; SIGTERM waits for the commit, which
# completes. Then the next run completes, with the notice after its totals where it undid a commit
# left half made, and each report of each run is there once: the reports are a lone run's, and the
# messages those of the runs that completed, in order. The undo removes a message only while its
# name holds the file placed: one a tosser took, or a number used again, is left; a journal whose
# last record a power cut left short is undone as far as it goes. Last, under strace, every temporary, its folder
# and the journal are synced before the first rename. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }
strace -o /dev/null -e inject=getpid:error=EIO:when=1 true 2>/dev/null || { echo "strace cannot inject here"; exit 77; }

# LeakSanitizer cannot work under ptrace: a sanitized build is traced without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

referencia "$tmp/solo"
referencia "$tmp/solonov" -Ini 1/11/91
base=$tmp/base
referencia "$base"
aviso="AVISO: deshecha la colocacion a medias de una ejecucion anterior."
estado() { estadocolocacion "$1" "$base" "$tmp/solonov"; }

restos() { find "$1" -name '.nivaro-*'; }

# The steps of the commit: for each system call, the numbers of its calls from the first sync on.
n=$tmp/traza
cp -a "$base" "$n"
(cd "$n" && strace -o "$tmp/traza.txt" -e trace=fsync,fdatasync,link,linkat,rename,renameat,renameat2,unlink,unlinkat,openat,write \
  "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>&1)
[ "$(estado "$n")" = nuevo ] || falla "the traced run: $(estado "$n")"
pasos=$(awk -F'(' '
  /^(\+\+\+|---)/ { next }
  { llamada = $1; cuenta[llamada]++ }
  llamada ~ /sync$/ { dentro = 1 }
  llamada == "openat" && /nivaro-diario/ { diario = $0; sub(/.*= /, "", diario) }
  dentro && (llamada != "write" || $2 ~ ("^" diario ",")) { print llamada ":" cuenta[llamada] }
  llamada == "unlink" && /nivaro-diario/ { dentro = 0 }
' "$tmp/traza.txt")
[ "$(echo "$pasos" | grep -c '^renameat2:')" = 3 ] || falla "the traced commit has not three messages: $pasos"
echo "$(echo "$pasos" | wc -l) steps in the commit:" $pasos

# One stopped run and the next, from a copy of the node with the earlier result, in files of its
# own ($4 names them), so that several go at once: the runs wait on the disk's syncs.
intento() {
  local llamada=$1 veces=$2 como=$3 esperado n=$tmp/n.$4 errores=$tmp/errores.$4 salida=$tmp/salida.$4
  cp -a "$base" "$n"
  # In a subshell of its own, so that the shell does not tell of the kill.
  { (cd "$n" && exec strace -o /dev/null -e trace="$llamada" -e inject="$llamada:$como:when=$veces" \
    "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>"$errores"); } 2>/dev/null
  local codigo=$? ahora
  ahora=$(estado "$n")
  local caso="$llamada #$veces $como"
  case $como in
    error=*)
      if [ "$codigo" = 2 ]; then
        [ "$ahora" = viejo ] || falla "$caso: exit 2 with $ahora"
        grep -q '^ERROR: Imposible ' "$errores" || falla "$caso: exit 2 saying '$(cat "$errores")'"
      else
        # Only the cleaning after the decision may fail without a word: the run is complete.
        [ "$codigo" = 1 ] && [ "$ahora" = nuevo ] || falla "$caso: exit $codigo with $ahora: $(cat "$errores")"
      fi ;;
    signal=TERM)
      if [ "$codigo" = 143 ]; then
        [ "$ahora" = viejo ] || falla "$caso: interrupted with $ahora"
      else
        [ "$codigo" = 1 ] && [ "$ahora" = nuevo ] || falla "$caso: exit $codigo with $ahora"
      fi ;;
    signal=KILL)
      [ "$codigo" = 137 ] || falla "$caso: exit $codigo"
      case $ahora in viejo | nuevo) ;; *) [ -f "$n/.nivaro-diario" ] || falla "$caso: $ahora and no journal" ;; esac ;;
  esac
  local diario=0
  [ -f "$n/.nivaro-diario" ] && diario=1
  (cd "$n" && exec "$bin" </dev/null >"$salida" 2>"$errores")
  codigo=$?
  [ "$codigo" = 1 ] || falla "$caso: the next run ended with $codigo: $(cat "$errores")"
  igualesinformes "$n" "$tmp/solo" "$caso, the next run"
  local mensajes k
  mensajes=$(ls "$n/MAIL" | sort -n | tr '\n' ' ')
  if [ "$mensajes" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg " ]; then
    for k in 1 2 3; do igualnumero "$n" $((k + 3)) "$tmp/solo" "$k" "$caso, the stopped run undone"; done
    esperado=""
    [ "$diario" = 1 ] && esperado=$aviso
  elif [ "$mensajes" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg 7.msg 8.msg 9.msg " ]; then
    for k in 1 2 3; do
      igualnumero "$n" $((k + 3)) "$tmp/solonov" "$k" "$caso, the stopped run complete"
      igualnumero "$n" $((k + 6)) "$tmp/solo" "$k" "$caso, the next run"
    done
    esperado=""
  else
    falla "$caso: after the next run, messages $mensajes"
  fi
  [ "$(cat "$errores")" = "$esperado" ] || falla "$caso: the next run said '$(cat "$errores")', not '$esperado'"
  # The notice follows the totals: the screen's text is out before it.
  [ -z "$esperado" ] || grep -q 'Total factura' "$salida" || falla "$caso: no totals before the notice"
  [ -z "$(restos "$n")" ] || falla "$caso: left behind: $(restos "$n")"
  rm -rf "$n"
}

# Four at a time; what each says is gathered, and its failures counted, when all are done.
k=0
intentos=()
while IFS=: read -r llamada veces; do
  intentos+=("$llamada $veces error=EIO" "$llamada $veces signal=KILL")
  # The signals wait alike at every step: SIGTERM at every third is enough.
  ((k++ % 3 == 0)) && intentos+=("$llamada $veces signal=TERM")
done <<<"$pasos"
for ((i = 0; i < ${#intentos[@]}; i++)); do
  ((i >= 4)) && wait -n
  # shellcheck disable=SC2086
  intento ${intentos[$i]} "$i" >"$tmp/informe.$i" 2>&1 &
done
wait
for ((i = 0; i < ${#intentos[@]}; i++)); do
  cat "$tmp/informe.$i"
  fallos=$((fallos + $(grep -c '^FAIL:' "$tmp/informe.$i")))
done

# A run killed after placing two messages; before the next run the tosser takes 4.msg away and a
# writer puts a message of its own at 5.msg: the undo leaves both alone and puts the reports back.
n=$tmp/tomados
cp -a "$base" "$n"
{ (cd "$n" && exec strace -o /dev/null -e trace=renameat2 -e inject=renameat2:signal=KILL:when=3 \
  "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>&1); } 2>/dev/null
[ -f "$n/MAIL/4.msg" ] && [ -f "$n/MAIL/5.msg" ] && [ ! -e "$n/MAIL/6.msg" ] || falla "taken: not two messages placed"
mv "$n/MAIL/4.msg" "$tmp/deltosser.msg"
rm "$n/MAIL/5.msg"
printf 'Mensaje de otro programa\r\n' >"$n/MAIL/5.msg"
# A run that writes nothing only tells of it.
antes=$(foto "$n")
for opcion in -Pantalla -Comprueba; do
  (cd "$n" && "$bin" "$opcion" </dev/null >/dev/null 2>"$tmp/errores")
  [ "$(cat "$tmp/errores")" = "AVISO: una ejecucion anterior no termino de colocar sus ficheros; la proxima los dejara como estaban." ] ||
    falla "taken, $opcion said '$(cat "$tmp/errores")'"
  [ "$(foto "$n")" = "$antes" ] || falla "taken, $opcion changed the node"
done
(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] || falla "taken: the next run ended with $codigo: $(cat "$tmp/errores")"
[ "$(cat "$tmp/errores")" = "$aviso" ] || falla "taken: the next run said '$(cat "$tmp/errores")'"
igualmensaje "$tmp/deltosser.msg" "$tmp/solonov/MAIL/1.msg" || falla "taken: the tosser's copy changed"
[ "$(cat "$n/MAIL/5.msg")" = $'Mensaje de otro programa\r' ] || falla "taken: the other program's 5.msg changed"
[ "$(cd "$n/MAIL" && echo *.msg)" = "1.msg 2.msg 3.msg 5.msg 6.msg 7.msg 8.msg" ] || falla "taken: messages $(cd "$n/MAIL" && echo *.msg)"
for k in 1 2 3; do igualnumero "$n" $((k + 5)) "$tmp/solo" "$k" "taken, the next run"; done
igualesinformes "$n" "$tmp/solo" "taken, the next run"

# A power cut in the middle of a journal's write leaves its last record cut short: that step was
# never taken, and the rest is undone as ever.
n=$tmp/cortado
cp -a "$base" "$n"
{ (cd "$n" && exec strace -o /dev/null -e trace=renameat2 -e inject=renameat2:signal=KILL:when=2 \
  "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>&1); } 2>/dev/null
[ -f "$n/MAIL/4.msg" ] && [ -f "$n/.nivaro-diario" ] || falla "cut short: no message placed, or no journal"
truncate -s -3 "$n/.nivaro-diario"
(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] && [ "$(cat "$tmp/errores")" = "$aviso" ] || falla "cut short: exit $codigo, said '$(cat "$tmp/errores")'"
[ "$(cd "$n/MAIL" && echo *.msg)" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg" ] || falla "cut short: messages $(cd "$n/MAIL" && echo *.msg)"
for k in 1 2 3; do igualnumero "$n" $((k + 3)) "$tmp/solo" "$k" "cut short, the next run"; done
igualesinformes "$n" "$tmp/solo" "cut short, the next run"
[ -z "$(restos "$n")" ] || falla "cut short: left behind: $(restos "$n")"

# Under strace: each temporary, its folder and the journal synced before anything is renamed.
n=$tmp/sincronia
cp -a "$base" "$n"
(cd "$n" && strace -y -o "$tmp/sincronia.txt" -e trace=openat,fsync,fdatasync,rename,renameat2,link "$bin" -Ini 1/11/91 \
  </dev/null >/dev/null 2>&1)
[ "$(estado "$n")" = nuevo ] || falla "the traced run: $(estado "$n")"
antes=$(sed -n '1,/^\(rename\|renameat2\)(/p' "$tmp/sincronia.txt")
# A temporary the run dropped never reaches the commit: only those renamed or linked must be synced.
for t in $(grep -o '^\(rename\|renameat2\)([^"]*"[^"]*\.tmp"' "$tmp/sincronia.txt" | grep -o '"[^"]*"' | tr -d '"'); do
  grep -q "^fsync([0-9]*<[^>]*/${t##*/}>)" <<<"$antes" || falla "$t renamed but not synced before the first rename"
done
for c in "$n" "$n/MAIL"; do
  grep -q "^fsync([0-9]*<$c>)" <<<"$antes" || falla "folder $c not synced before the first rename"
done
grep -q "^fsync([0-9]*<$n/.nivaro-diario>)" <<<"$antes" || falla "the journal not synced before the first rename"
resultado
