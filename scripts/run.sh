#!/usr/bin/env bash
# `make run`: the program on a copy of the example node, in a scratch folder outside the source tree.
# A complete run ends with exit code 1 by design; only other codes are failures.
set -u
bin=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${NIVARO_RUN_DIR:-/tmp/nivaro-ejemplo}
rm -rf "$dir"
mkdir -p "$dir"
if [ -d "$top/examples" ]; then cp -R "$top/examples/." "$dir/"; fi
cd "$dir"
"$bin" "$@"
code=$?
echo
echo "nivaro: exit code $code; output in $dir"
ls -l "$dir"
case $code in
  1) exit 0 ;;
  255) [ -e "$dir/NIVARO.CFG" ] || [ -e "$dir/nivaro.cfg" ] && exit 1; exit 0 ;;
  *) exit "$code" ;;
esac
