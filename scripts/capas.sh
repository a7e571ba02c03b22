#!/usr/bin/env bash
# The layers of the program: a module includes only its own headers and those of the modules below
# it. From the bottom: platform (the line reader with it), screen, config, cmdline, then log, cost
# and report (which include one another), check, driver. The tests (*_test.cc), the fuzz targets,
# testing/, tests/ and bench/ may include anything and are not read. Every include that reaches up,
# or into a folder that is no module, is printed as file:line and the include, and the script fails;
# so does a folder of sources that has no place in the order.
# Usage: capas.sh [source folder], the one above scripts/ when not given.
set -u
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
declare -A capa=([platform]=0 [screen]=1 [config]=2 [cmdline]=3 [log]=4 [cost]=4 [report]=4 [check]=5 [driver]=6)
declare -A aparte=([testing]=1 [tests]=1 [fuzz]=1 [bench]=1)
malas=0
cd "$top" || exit 2
# Sources sit one folder deep; a build folder holds none there.
while IFS= read -r f; do
  modulo=${f%%/*}
  [ -n "${aparte[$modulo]:-}" ] && continue
  case $f in *_test.cc) continue ;; esac
  if [ -z "${capa[$modulo]:-}" ]; then
    echo "$f: the folder $modulo/ has no place among the layers"
    malas=$((malas + 1))
    continue
  fi
  while IFS=: read -r linea texto; do
    ruta=${texto#*\"}
    ruta=${ruta%%\"*}
    incluido=${ruta%%/*}
    if [ "$incluido" = "$ruta" ] || [ -z "${capa[$incluido]:-}" ]; then
      echo "$f:$linea: $texto ($incluido is no module)"
      malas=$((malas + 1))
    elif [ "${capa[$incluido]}" -gt "${capa[$modulo]}" ]; then
      echo "$f:$linea: $texto ($modulo is below $incluido)"
      malas=$((malas + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f")
done < <(find . -mindepth 2 -maxdepth 2 -type f \( -name '*.cc' -o -name '*.h' \) | sed 's|^\./||' | LC_ALL=C sort)
if [ "$malas" -gt 0 ]; then
  echo "capas: $malas out of the layers"
  exit 1
fi
echo "capas: every module includes only its own layer and those below"
