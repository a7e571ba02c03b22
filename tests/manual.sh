#!/usr/bin/env bash
# The manual page formats without a single groff warning and renders through man.
# Arguments: <nivaro binary> <source dir>.
set -u
src=$2
command -v groff >/dev/null || { echo "groff missing"; exit 77; }
avisos=$(groff -ww -man -Tutf8 "$src/nivaro.1" 2>&1 >/dev/null)
[ -z "$avisos" ] || { echo "groff warnings:"; echo "$avisos"; exit 1; }
if command -v man >/dev/null; then
  texto=$(MANWIDTH=80 man --warnings "$src/nivaro.1" 2>&1) || { echo "$texto"; exit 1; }
  for titulo in OPCIONES CONFIGURACI COMPROBACI FICHEROS "DIGOS DE SALIDA" PRECIOPASO FESTIVOS; do
    grep -q "$titulo" <<<"$texto" || { echo "rendered page lacks $titulo"; exit 1; }
  done
fi
