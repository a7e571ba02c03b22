#!/usr/bin/env bash
# A run stopped by a signal in mid-run, in plain mode: the log comes through a FIFO and stops
# half-way, the run has begun its reports and messages, and then SIGINT, SIGTERM, SIGHUP or SIGQUIT
# arrives. Every file of the node stays byte for byte what it was, no temporary is left, the error
# line is on stderr and the run ends by the signal itself (status 128 + its number), with no core
# file (where the system writes them to the working folder, one would show in the node). After
# SIGKILL the next run removes the temporaries left, and only those: those a live process holds stay.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v mkfifo >/dev/null || { echo "mkfifo is not installed"; exit 77; }
env --default-signal=INT true 2>/dev/null || { echo "env cannot give back default signal actions"; exit 77; }

n=$tmp/nodo
nodo "$n"
(cd "$n" && "$bin" </dev/null >/dev/null 2>&1)
[ $? = 1 ] || falla "the first run did not complete"
printf 'Fichero de datos de NIVARO. de una ejecucion anterior\x1a\nPixel Atico\n' >"$n/NIVARO.DAT"
ponlog "$n" FIFO.LOG
mkfifo "$n/FIFO.LOG"
antes=$(foto "$n")
[ "$(ls "$n/MAIL")" = $'1.msg\n2.msg\n3.msg' ] || falla "the first run left no messages to keep"

# Both the node folder and NETMAIL hold a temporary of the run: it is writing its files.
amedias() { [ -n "$(temporales "$n/MAIL")" ] && [ -n "$(find "$n" -maxdepth 1 -name '.nivaro-*')" ]; }

for senal in INT TERM HUP QUIT; do
  # The test holds the FIFO open for both reading and writing: the run's open does not wait and
  # its reads wait for more lines, never seeing the end of the log.
  exec 3<>"$n/FIFO.LOG"
  # A background job of a script ignores SIGINT and SIGQUIT unless they are given back; core files
  # are allowed, so that a SIGQUIT that dumped one would show.
  (cd "$n" && ulimit -c unlimited 2>/dev/null
    exec env --default-signal=INT,QUIT "$bin" </dev/null >"$tmp/salida" 2>"$tmp/errores") &
  pid=$!
  hijos+=("$pid")
  head -n 400 "$n/MAILER.LOG" >&3
  if espera 30 amedias; then
    kill -s "$senal" "$pid"
  else
    falla "SIG$senal: the run never began its files"
    kill "$pid"
  fi
  esperafin "$pid" 30
  codigo=$?
  exec 3>&-
  esperado=$((128 + $(kill -l "$senal")))
  [ "$codigo" = "$esperado" ] || falla "SIG$senal: status $codigo, expected $esperado"
  [ "$(cat "$tmp/errores")" = "ERROR: Ejecucion interrumpida" ] ||
    falla "SIG$senal: stderr '$(cat "$tmp/errores")', expected the error line"
  [ -z "$(temporales "$n")" ] || falla "SIG$senal: temporaries left: $(temporales "$n")"
  [ "$(foto "$n")" = "$antes" ] || falla "SIG$senal: the node's files changed: $(diff <(echo "$antes") <(foto "$n"))"
done

# SIGKILL leaves the run no chance to remove its temporaries: the next run does, and leaves those
# of a process that is still there.
exec 3<>"$n/FIFO.LOG"
(cd "$n" && exec "$bin" </dev/null >/dev/null 2>&1) &
pid=$!
hijos+=("$pid")
head -n 400 "$n/MAILER.LOG" >&3
espera 30 amedias || falla "SIGKILL: the run never began its files"
kill -s KILL "$pid"
esperafin "$pid" 30
exec 3>&-
[ -n "$(temporales "$n")" ] || falla "SIGKILL: no temporary left to remove"
# A live run (here a process that holds two temporaries with flock, as a run holds its own) keeps
# its temporaries whatever their names say.
touch "$n/.nivaro-1-1.tmp" "$n/MAIL/.nivaro-otro-1-2.tmp"
(exec 7<"$n/.nivaro-1-1.tmp" 8<"$n/MAIL/.nivaro-otro-1-2.tmp" && flock 7 && flock 8 && exec sleep 600) &
vivo=$!
hijos+=("$vivo")
espera 10 sh -c '! flock -n "$1" true' - "$n/MAIL/.nivaro-otro-1-2.tmp" || falla "the live process holds no lock"
(cd "$n" && exec "$bin" </dev/null >/dev/null 2>"$tmp/errores") &
pid=$!
hijos+=("$pid")
timeout 30 sh -c 'cat "$1" >"$2"' - "$n/MAILER.LOG" "$n/FIFO.LOG" || falla "the run after SIGKILL did not read its log"
esperafin "$pid" 60
codigo=$?
[ "$codigo" = 1 ] || falla "the run after SIGKILL: status $codigo: $(cat "$tmp/errores")"
[ "$(temporales "$n" | sort)" = "$(printf '%s\n' "$n/.nivaro-1-1.tmp" "$n/MAIL/.nivaro-otro-1-2.tmp" | sort)" ] ||
  falla "after the run, temporaries: $(temporales "$n"), expected only those the live process holds"
resultado
