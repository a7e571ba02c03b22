#!/usr/bin/env bash
# `make run` (scripts/run.sh) removes only the folders it made: a new NIVARO_RUN_DIR is made, marked
# and run in; the next run makes it anew; an existing folder without the mark (a node's own, an
# empty one, a link to a marked one) and a file are refused and left as they were, with nothing
# written into them. Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
dir=$tmp
corre() { NIVARO_RUN_DIR="$1" bash "$src/scripts/run.sh" "$bin" >"$dir/salida" 2>"$dir/errores"; }

# A folder that is not there yet: made, marked, the example node run in it.
nuevo="$dir/nuevo/ejemplo"
corre "$nuevo" || falla "a new folder: exit code $?; $(cat "$dir/errores")"
[ -f "$nuevo/.nivaro-run" ] || falla "a new folder lacks the mark"
[ -s "$nuevo/COSTES.TXT" ] || falla "a new folder: the example node did not run in it"
# Its own folder, run again: made anew, so what was left in it is gone.
echo x > "$nuevo/sobra"
corre "$nuevo" || falla "its own folder again: exit code $?; $(cat "$dir/errores")"
[ -e "$nuevo/sobra" ] && falla "its own folder was not made anew"
[ -s "$nuevo/COSTES.TXT" ] || falla "its own folder again: the example node did not run in it"

# What it did not make: refused, untouched, told why.
mkdir "$dir/nodo" "$dir/vacio"
printf 'LOG FD.LOG\r\n' > "$dir/nodo/NIVARO.CFG"
echo fichero > "$dir/fichero"
ln -s "$nuevo" "$dir/enlace"
for ajeno in nodo vacio fichero enlace; do
  antes=$(cd "$dir" && ls -lR "$ajeno" 2>&1; cat "$ajeno" 2>/dev/null; cat "$ajeno/NIVARO.CFG" 2>/dev/null)
  corre "$dir/$ajeno"
  codigo=$?
  [ "$codigo" -ne 0 ] || falla "$ajeno: accepted"
  grep -q 'was not made by make run' "$dir/errores" || falla "$ajeno: not told why: $(cat "$dir/errores")"
  despues=$(cd "$dir" && ls -lR "$ajeno" 2>&1; cat "$ajeno" 2>/dev/null; cat "$ajeno/NIVARO.CFG" 2>/dev/null)
  [ "$antes" = "$despues" ] || falla "$ajeno: changed"
done
[ -s "$nuevo/COSTES.TXT" ] || falla "the marked folder behind the link was touched"
resultado
