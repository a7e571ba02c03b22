#!/usr/bin/env bash
# Plain mode's standard output and standard error. A reader that leaves early (`nivaro | head -1`)
# ends only the screen text: the run completes, with status 1 and its files whole. A standard
# output that fails (/dev/full) is said once on stderr, and the run completes all the same, as it
# does with all three standard descriptors closed. Control bytes from the data (BBS names in the
# log, lines of NIVARO.CFG and of the log in error messages) reach neither stream raw: they show as
# the PC screen's glyphs, while the reports keep their bytes.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"

# A node with a log of 40 times the example's, so that standard output takes many blocks and a
# reader that has gone is certainly written to.
grande() {
  nodo "$1"
  for _ in $(seq 40); do cat "$1/MAILER.LOG"; done >"$1/GRANDE.LOG"
  ponlog "$1" GRANDE.LOG
}
grande "$tmp/solo"
(cd "$tmp/solo" && "$bin" </dev/null >"$tmp/salidasola" 2>&1)
[ $? = 1 ] || falla "the lone run did not complete: $(cat "$tmp/salidasola")"

# Complete files: the lone run's reports and messages, and no work file left.
completa() {
  igualesinformes "$1" "$tmp/solo" "$2"
  [ "$(ls "$1/MAIL")" = $'1.msg\n2.msg\n3.msg' ] || falla "$2: messages $(ls "$1/MAIL" | tr '\n' ' ')"
  for k in 1 2 3; do igualnumero "$1" "$k" "$tmp/solo" "$k" "$2"; done
  [ -e "$1/NIVARO.DAT" ] && falla "$2: NIVARO.DAT left behind"
  [ -z "$(temporales "$1")" ] || falla "$2: temporaries left: $(temporales "$1")"
}

n=$tmp/cabeza
grande "$n"
codigo=$(cd "$n" && {
  "$bin" </dev/null 2>"$tmp/errores" | head -1 >"$tmp/primera"
  echo "${PIPESTATUS[0]}"
})
[ "$codigo" = 1 ] || falla "nivaro | head -1: status $codigo, expected 1"
[ "$(cat "$tmp/primera")" = "$(head -1 "$tmp/salidasola")" ] || falla "nivaro | head -1 shows '$(cat "$tmp/primera")'"
[ -s "$tmp/errores" ] && falla "nivaro | head -1 said: $(cat "$tmp/errores")"
completa "$n" "nivaro | head -1"

n=$tmp/lleno
grande "$n"
(cd "$n" && "$bin" </dev/null >/dev/full 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] || falla "nivaro >/dev/full: status $codigo, expected 1"
[ "$(cat "$tmp/errores")" = "ERROR: Imposible escribir en la salida estandar" ] ||
  falla "nivaro >/dev/full said: $(cat "$tmp/errores")"
completa "$n" "nivaro >/dev/full"

# All three standard descriptors closed: no file of the run takes their numbers.
n=$tmp/cerrados
grande "$n"
(cd "$n" && "$bin" <&- >&- 2>&-)
codigo=$?
[ "$codigo" = 1 ] || falla "nivaro <&- >&- 2>&-: status $codigo, expected 1"
completa "$n" "nivaro <&- >&- 2>&-"

# --- Control bytes from the data.
sincontrol() { [ "$(LC_ALL=C tr -d '\000-\011\013-\037\177' <"$1" | wc -c)" = "$(wc -c <"$1")" ]; }
escape=$'Club\e[2J\e]0;owned\e\\ Norte'
n=$tmp/control
nodo "$n"
{
  printf '%s\n' '----------  Mon 21 Oct 91, mailer up'
  for nombre in "$escape" $'Campana\a\x7f\x01 BBS'; do
    printf '%s\n' "+ 03:18:27  Call to $nombre, 2:341/5" '= 03:18:55  CONNECT 1200' \
      '* 03:24:41  Sent 29A3F025.MO0; 38293 bytes, 112 cps' '$ 03:42:52  Session, 23:57 online, cost 0'
  done
} >"$n/MAILER.LOG"
(cd "$n" && "$bin" </dev/null >"$tmp/salida" 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] || falla "the log with control bytes: status $codigo: $(cat "$tmp/errores")"
sincontrol "$tmp/salida" || falla "control bytes reach stdout: $(cat -v "$tmp/salida")"
# The listing cuts a name at 20 characters.
for glifos in 'Club←[2J←]0;owned←\ ' 'Campana•⌂☺ BBS'; do
  grep -qF -- "$glifos" "$tmp/salida" || falla "stdout lacks '$glifos': $(cat "$tmp/salida")"
done
grep -qF "$escape" "$n/COSTES.TXT" || falla "COSTES.TXT does not keep the name's bytes"

# Lines that errors show: a date line of the log and a line of NIVARO.CFG.
casos=(
  "MAILER.LOG|----------  Tue 22 Oct 91, mailer up|----------  Tue 22 "$'\e]0;owned\e\\\a'" 91|←]0;owned←\\•"
  "NIVARO.CFG|+AREA          COSTES.LOCAL|+AR"$'\e[2J\x7f'"EA|AR←[2J⌂EA"
)
for caso in "${casos[@]}"; do
  IFS='|' read -r fichero linea mala glifos <<<"$caso"
  n=$tmp/error-$fichero
  nodo "$n"
  sed -i "s/^${linea//\\/\\\\}/${mala//\\/\\\\}/" "$n/$fichero"
  grep -qF -- "$mala" "$n/$fichero" || falla "$fichero: the test did not put the bad line in"
  (cd "$n" && "$bin" </dev/null >"$tmp/salida" 2>"$tmp/errores")
  codigo=$?
  [ "$codigo" = 2 ] || falla "a bad line in $fichero: status $codigo, expected 2"
  sincontrol "$tmp/errores" || falla "control bytes of $fichero reach stderr: $(cat -v "$tmp/errores")"
  sincontrol "$tmp/salida" || falla "control bytes of $fichero reach stdout: $(cat -v "$tmp/salida")"
  grep -qF -- "$glifos" "$tmp/errores" || falla "stderr lacks '$glifos': $(cat "$tmp/errores")"
done
resultado
