#!/usr/bin/env bash
# `make run`: the program on a copy of the example node, in a scratch folder outside the source tree,
# then where its reports and messages are. A complete run ends with exit code 1 by design; only other
# codes are failures.
set -u
bin=$(realpath "$1")
shift
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${NIVARO_RUN_DIR:-/tmp/nivaro-ejemplo}
rm -rf "$dir"
mkdir -p "$dir"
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
for par in "COSTES:calls" "COSTE_BBS:cost per BBS" "COSTE_MES:cost per month"; do
  nombre=$(linux "$(valor "${par%%:*}")")
  [ -n "$nombre" ] || continue
  if [ -e "$nombre" ]; then estado=""; else estado="  (not written)"; fi
  printf '  report, %-15s %s%s\n' "${par#*:}:" "$dir/$nombre" "$estado"
done
if [ -n "$netmail" ]; then
  mensajes=$(cd "$netmail" && ls -1v -- *.msg 2>/dev/null | paste -sd ' ' -)
  printf '  messages:               %s%s\n' "$dir/$netmail" "${mensajes:+  ($mensajes)}"
fi
echo "Reports are code page 437 with CR LF: iconv -f CP437 -t UTF-8 FILE shows them on a terminal."
case $code in
  1) exit 0 ;;
  255) [ -e "$dir/NIVARO.CFG" ] || [ -e "$dir/nivaro.cfg" ] && exit 1; exit 0 ;;
  *) exit "$code" ;;
esac
