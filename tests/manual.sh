#!/usr/bin/env bash
# The manual page formats without a single groff warning and renders through man.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v groff >/dev/null || { echo "groff missing"; exit 77; }
avisos=$(groff -ww -man -Tutf8 "$src/nivaro.1" 2>&1 >/dev/null)
[ -z "$avisos" ] || { falla "groff warnings:"; echo "$avisos"; }
if command -v man >/dev/null; then
  if texto=$(MANWIDTH=80 man --warnings "$src/nivaro.1" 2>&1); then
    for titulo in OPCIONES CONFIGURACI COMPROBACI FICHEROS "DIGOS DE SALIDA" PRECIOPASO FESTIVOS; do
      grep -q "$titulo" <<<"$texto" || falla "rendered page lacks $titulo"
    done
  else
    falla "man could not render the page:"
    echo "$texto"
  fi
fi
resultado
