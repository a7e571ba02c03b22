#!/usr/bin/env bash
# Symbolic links in a node folder that others can write, pointing at files of someone else (here
# the test's own, in a folder beside the node): at COSTES, at a message n.msg, dangling at the next
# message number, at NIVARO.DAT. A run never writes through them nor reads through them: the files
# they point at stay as they were, nothing is created at a dangling link's target, a report link is
# replaced by the report itself, no message lands on a link's number, and nothing of a linked
# NIVARO.DAT reaches COSTES. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"

n=$tmp/nodo
a=$tmp/ajeno
nodo "$n"
mkdir "$a"
printf 'Fichero de otro usuario\n' >"$a/costes"
printf 'Mensaje de otro usuario\r\n' >"$a/mensaje"
printf 'Fichero de datos de NIVARO.\x1a\nSECRETO de otro usuario\n' >"$a/dat"
ln -s ../ajeno/costes "$n/COSTES.TXT"
ln -s ../../ajeno/mensaje "$n/MAIL/1.msg"
ln -s ../../ajeno/nuevo "$n/MAIL/2.msg"
ln -s ../ajeno/dat "$n/NIVARO.DAT"
ajeno=$(foto "$a")

llamada() {
  printf '%s\r\n' "+ $1  Call to $2" '= 03:18:55  CONNECT 1200' \
    '* 03:24:41  Sent 29A3F025.MO0; 38293 bytes, 112 cps' '$ 03:42:52  Session, 23:57 online, cost 0'
}
# After each run: status 1, the other user's files untouched, COSTES an ordinary file of the run's
# own, the links at 1.msg and 2.msg still there and the run's $3 messages from the number $2 on.
comprueba() {
  [ "$codigo" = 1 ] || falla "$1: status $codigo: $(cat "$tmp/errores")"
  [ "$(foto "$a")" = "$ajeno" ] || falla "$1: the linked files changed: $(diff <(echo "$ajeno") <(foto "$a"))"
  [ -f "$n/COSTES.TXT" ] && [ ! -L "$n/COSTES.TXT" ] || falla "$1: COSTES.TXT is not a file of the run's"
  grep -q 'de otro usuario' "$n/COSTES.TXT" && falla "$1: COSTES.TXT holds the other user's text"
  [ "$(readlink "$n/MAIL/1.msg")/$(readlink "$n/MAIL/2.msg")" = ../../ajeno/mensaje/../../ajeno/nuevo ] ||
    falla "$1: the links in MAIL changed"
  local k
  for ((k = $2; k < $2 + $3; k++)); do
    [ -f "$n/MAIL/$k.msg" ] && [ ! -L "$n/MAIL/$k.msg" ] || falla "$1: no message $k"
  done
  [ "$(ls "$n/MAIL" | wc -l)" = $(($2 + $3 - 1)) ] || falla "$1: messages $(ls "$n/MAIL" | tr '\n' ' ')"
  [ -z "$(temporales "$n")" ] || falla "$1: temporaries left: $(temporales "$n")"
}

# Calls only to BBS of NIVARO.CFG: the run writes no work file and reads back the one there, a link.
{
  printf '%s\r\n' '----------  Mon 21 Oct 91, mailer up'
  llamada 03:18:27 'Club Norte, 2:341/5'
} >"$n/MAILER.LOG"
(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
comprueba "listed BBS only" 3 3
grep -q 'Lista de BBS' "$n/COSTES.TXT" && falla "listed BBS only: the linked NIVARO.DAT was listed"

# A BBS missing from NIVARO.CFG: the run writes its work file over the link, lists it and deletes it.
llamada 03:18:27 'Pixel Atico, 2:341/77' >>"$n/MAILER.LOG"
ln -sf ../ajeno/costes "$n/COSTES.TXT"
(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
comprueba "an unlisted BBS" 6 3
grep -q 'Pixel Atico' "$n/COSTES.TXT" || falla "an unlisted BBS: COSTES.TXT does not list it"
{ [ -e "$n/NIVARO.DAT" ] || [ -L "$n/NIVARO.DAT" ]; } && falla "an unlisted BBS: NIVARO.DAT left behind"

# No call at all: the list of a work file is added to the COSTES there, which is a link: the run
# begins its COSTES empty rather than from the linked file. With no call there is no message of
# calls, only those of the other two reports.
printf '%s\r\n' '----------  Mon 21 Oct 91, mailer up' >"$n/MAILER.LOG"
printf 'Fichero de datos de NIVARO.\x1a\nPixel Atico\n' >"$n/NIVARO.DAT"
ln -sf ../ajeno/costes "$n/COSTES.TXT"
(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
comprueba "no call" 9 2
grep -q 'Pixel Atico' "$n/COSTES.TXT" || falla "no call: COSTES.TXT does not list the work file's BBS"
resultado
