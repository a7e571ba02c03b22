#!/usr/bin/env bash
# A run stopped by a signal in mid-run in full-screen mode: tmux gives it an 80x25 terminal, the log
# comes through a FIFO and stops half-way, the screen shows the calls read so far, and SIGINT,
# SIGTERM or SIGHUP arrives. Every file of the node stays byte for byte what it was, no temporary is
# left, the run ends by the signal (status 128 + its number), the pane shows the error line, and
# the terminal is given back: the cursor shown and what the shell writes next in the default
# colours. With standard error in a file, the error line is there too.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
conterminal

n=$tmp/nodo
nodo "$n"
(cd "$n" && "$bin" </dev/null >/dev/null 2>&1)
[ $? = 1 ] || falla "the first run did not complete"
ponlog "$n" FIFO.LOG
mkfifo "$n/FIFO.LOG"
antes=$(foto "$n")

# The FIFO gives the log up to the end of its tenth session; the work window lists that call last.
corte=$(awk '/^\$ / { c++ } c == 10 { print NR; exit }' "$n/MAILER.LOG")
llamadafinal=$(head -n "$corte" "$n/MAILER.LOG" | grep '^+ ' | tail -n 1 | sed 's/^+ \([0-9:]*\)  Call to \([^,]*\),.*/\1 \2/')
# Mid-run: the node folder and NETMAIL hold temporaries of the run, and the screen shows every
# call read so far while the run waits for more of the log.
amedias() {
  [ -n "$(temporales "$n/MAIL")" ] && [ -n "$(find "$n" -maxdepth 1 -name '.nivaro-*')" ] &&
    t capture-pane -p -t "$sesion" | grep -q "│ ../../.. $llamadafinal "
}

# Where the run's standard error goes: the terminal itself, or a file.
for caso in INT:terminal TERM:terminal HUP:fichero; do
  senal=${caso%:*}
  sesion=s$senal
  rm -f "$tmp/pid" "$tmp/errores"
  redirige=""
  [ "${caso#*:}" = fichero ] && redirige=" 2>$(printf %q "$tmp/errores")"
  printf -v interior 'echo $$ >%q; exec %q%s' "$tmp/pid" "$bin" "$redirige"
  # What the shell writes after the run, "despues", shows in which colours it is left.
  printf -v orden 'cd %q && sh -c %q; s=$?; printf despues; (exit $s)' "$n" "$interior"
  exec 3<>"$n/FIFO.LOG"  # held open: the run's reads wait for more lines and never see the end
  panel "$sesion" "$orden" || { falla "tmux could not start"; break; }
  head -n "$corte" "$n/MAILER.LOG" >&3
  espera 30 amedias || falla "SIG$senal: the run never showed its call of $llamadafinal with its files begun"
  [ -s "$tmp/pid" ] && kill -s "$senal" "$(cat "$tmp/pid")"
  esperapanel "$sesion" 30 || falla "SIG$senal: the run did not end"
  exec 3>&-
  codigo=$(codigopanel "$sesion")
  esperado=$((128 + $(kill -l "$senal")))
  [ "$codigo" = "$esperado" ] || falla "SIG$senal: status $codigo, expected $esperado"
  t capture-pane -p -t "$sesion" | grep -q '^ERROR: Ejecucion interrumpida' || falla "SIG$senal: no error line in the pane"
  cursor=$(t display -p -t "$sesion" '#{cursor_flag}')
  [ "$cursor" = 1 ] || falla "SIG$senal: the cursor is still hidden"
  # One row captured alone starts from the default colours: any colour of the run left behind would
  # show as a colour code before the shell's text.
  fila=$(t display -p -t "$sesion" '#{cursor_y}')
  [ "$fila" = 24 ] || falla "SIG$senal: the shell writes on row $((fila + 1)), not below the run's screen"
  ultima=$(t capture-pane -p -e -t "$sesion" -S "$fila" -E "$fila")
  [ "$ultima" = despues ] || falla "SIG$senal: the shell writes in the run's colours: $(printf %q "$ultima")"
  if [ -n "$redirige" ]; then
    [ "$(cat "$tmp/errores")" = "ERROR: Ejecucion interrumpida" ] ||
      falla "SIG$senal: standard error holds '$(cat "$tmp/errores")', not the error line"
  fi
  [ -z "$(temporales "$n")" ] || falla "SIG$senal: temporaries left: $(temporales "$n")"
  [ "$(foto "$n")" = "$antes" ] || falla "SIG$senal: the node's files changed: $(diff <(echo "$antes") <(foto "$n"))"
  t kill-session -t "$sesion"
done
resultado
