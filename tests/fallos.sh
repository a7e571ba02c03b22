#!/usr/bin/env bash
# A run that fails leaves the node as it found it. A node holds the files of an earlier complete
# run; then a run fails: in mid-run (a bad month in a date line after some calls, a call that no
# tariff band covers), on a COSTES in a folder that is not there, or cannot number its messages (the
# next number would pass 2147483647, for its first message or for a later one). Each ends with
# status 2 and its error on stderr, no new message, every earlier file byte for byte as it was and
# no temporary. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"

# What the case changes before the run: the file, a line and what it becomes (empty: gone), or
# a message put in NETMAIL; then the text the error must hold.
casos=(
  "MAILER.LOG|----------  Thu 24 Oct 91, mailer up|----------  Thu 24 Oxt 91, mailer up|ERROR en formato de fecha:"
  "NIVARO.CFG|NORM      SA     08:00  13:59||No se ha encontrado una tarifa que sea valida"
  "NIVARO.CFG|+COSTES        COSTES.TXT|+COSTES        NOHAY\\COSTES.TXT|ERROR: Imposible generar fichero de costes (NOHAY\\COSTES.TXT)"
  "MAIL/2147483647.msg|||ERROR: Imposible crear mensaje: MAIL\\2147483648.msg"
  "MAIL/2147483646.msg|||ERROR: Imposible crear mensaje: MAIL\\2147483648.msg"
)
i=0
for caso in "${casos[@]}"; do
  IFS='|' read -r fichero linea nueva error <<<"$caso"
  n=$tmp/nodo$i
  i=$((i + 1))
  nodo "$n"
  (cd "$n" && "$bin" </dev/null >/dev/null 2>&1)
  [ $? = 1 ] || falla "$fichero: the first run did not complete"
  if [ -z "$linea" ]; then
    printf 'Mensaje del tosser\r\n' >"$n/$fichero"
  else
    # The example's files end their lines in CR LF.
    l=$linea r=$nueva awk '{ s = $0; sub(/\r$/, "", s) }
      s != ENVIRON["l"] { print; next } ENVIRON["r"] != "" { print ENVIRON["r"] "\r" }' "$n/$fichero" >"$tmp/cambiado"
    cmp -s "$tmp/cambiado" "$n/$fichero" && falla "$fichero has no line '$linea'"
    cat "$tmp/cambiado" >"$n/$fichero"
  fi
  antes=$(foto "$n")
  (cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
  codigo=$?
  [ "$codigo" = 2 ] || falla "$error: status $codigo, expected 2"
  grep -qF -- "$error" "$tmp/errores" || falla "stderr lacks '$error': $(cat "$tmp/errores")"
  [ -z "$(temporales "$n")" ] || falla "$error: temporaries left: $(temporales "$n")"
  [ "$(foto "$n")" = "$antes" ] || falla "$error: the node's files changed: $(diff <(echo "$antes") <(foto "$n"))"
done
resultado
