#!/usr/bin/env bash
# `make run`: the program on a copy of the example node, in a scratch folder outside the source tree,
# then where its reports and messages are. A complete run ends with exit code 1 by design; only other
# codes are failures.
#
# The folder (NIVARO_RUN_DIR, default /tmp/nivaro-ejemplo) is made anew by every run, so only a
# folder that this script made is ever removed: it leaves its mark file in each one it makes, and
# refuses an existing folder without it, which may be a node's own. The default is always its own.
set -u
bin=$(realpath "$1")
shift
top=$(cd "$(dirname "$0")/.." && pwd)
defecto=/tmp/nivaro-ejemplo
dir=${NIVARO_RUN_DIR:-$defecto}
marca=.nivaro-run
if [ -e "$dir" ] || [ -L "$dir" ]; then
  if [ "$dir" != "$defecto" ] && { [ -L "$dir" ] || [ ! -d "$dir" ] || [ ! -f "$dir/$marca" ]; }; then
    echo "run: $dir exists and was not made by make run; it is left as it is." >&2
    echo "run: set NIVARO_RUN_DIR to a folder that does not exist yet." >&2
    exit 2
  fi
  rm -rf "$dir" || exit 2
fi
mkdir -p "$dir" || exit 2
echo "made by make run of nivaro, which removes it and makes it anew" > "$dir/$marca"
if [ -d "$top/examples" ]; then cp -R "$top/examples/." "$dir/"; fi
cd "$dir"

# The value of a keyword line of NIVARO.CFG (first word, comment and CR dropped), as DOS writes it.
valor() {
  [ -e NIVARO.CFG ] || return 0
  tr -d '\r' <NIVARO.CFG | sed -n "s/^+\{0,1\}[[:space:]]*$1[[:space:]]\{1,\}\([^#[:space:]]*\).*/\1/Ip" | head -1
}
linux() { printf '%s' "$1" | tr '\\' /; }

netmail=$(linux "$(valor NETMAIL)")
[ -n "$netmail" ] && mkdir -p "$netmail"

"$bin" "$@"
code=$?
echo
echo "nivaro: exit code $code (a complete run ends with 1); it ran in $dir"
for par in "COSTES:calls" "COSTE_BBS:cost per BBS" "COSTE_MES:cost per month" "CSV:CSV of calls" "HTML:HTML page"; do
  nombre=$(linux "$(valor "${par%%:*}")")
  [ -n "$nombre" ] || continue
  if [ -e "$nombre" ]; then estado=""; else estado="  (not written)"; fi
  printf '  report, %-15s %s%s\n' "${par#*:}:" "$dir/$nombre" "$estado"
done
if [ -n "$netmail" ]; then
  mensajes=$(cd "$netmail" && ls -1v -- *.msg 2>/dev/null | paste -sd ' ' -)
  printf '  messages:               %s%s\n' "$dir/$netmail" "${mensajes:+  ($mensajes)}"
fi
echo "Reports are code page 437 with CR LF: iconv -f CP437 -t UTF-8 FILE shows them on a terminal;"
echo "the CSV file and the HTML page are UTF-8."
case $code in
  1) exit 0 ;;
  255) [ -e "$dir/NIVARO.CFG" ] || [ -e "$dir/nivaro.cfg" ] && exit 1; exit 0 ;;
  *) exit "$code" ;;
esac
