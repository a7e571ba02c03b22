#!/usr/bin/env bash
# A NIVARO.CFG of code page 437 (a DOS editor's comment with ó) to which a UTF-8 editor added a BBS
# with ñ: the run reads each line as what it is, prices the calls to that BBS (the log writes its
# name in code page 437) and says nothing; -Comprueba names the code page 437 line. Arguments:
# <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"

n=$tmp/nodo
nodo "$n"
sed -i 's/^-Urbana\r$/# Configuraci\xa2n de la red urbana\r\n&\nPe\xc3\xb1a Club, O\r/' "$n/NIVARO.CFG"
sed -i 's/Pixel Atico, 2:341\/77/Pe\xa4a Club, 2:341\/77/' "$n/MAILER.LOG"
linea=$(grep -na $'^# Configuraci\xa2n' "$n/NIVARO.CFG" | cut -d: -f1)
[ -n "$linea" ] && grep -qa $'^Pe\xc3\xb1a Club' "$n/NIVARO.CFG" || falla "the fixture was not made"

(cd "$n" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
codigo=$?
[ "$codigo" = 1 ] || falla "the run ended with $codigo"
[ -s "$tmp/errores" ] && falla "the run said: $(cat "$tmp/errores")"
grep -qa $'Pe\xa4a Club' "$n/COSTEBBS.TXT" || falla "the UTF-8 BBS was not priced"
sed -n '/Lista de BBS/,$p' "$n/COSTES.TXT" | grep -qa $'Pe\xa4a' && falla "the UTF-8 BBS is listed as missing"

(cd "$n" && "$bin" -Comprueba </dev/null >"$tmp/aviso" 2>&1)
grep -qx "linea $linea: leida como CP437 en un fichero UTF-8" "$tmp/aviso" ||
  falla "-Comprueba does not name line $linea: $(grep -n 'linea' "$tmp/aviso" | head -5)"
[ "$(grep -c 'leida como CP437' "$tmp/aviso")" = 1 ] || falla "-Comprueba names other lines too"
resultado
