#!/usr/bin/env bash
# `make fuzz`: every fuzz target under the sanitizers for a bounded time (FUZZTIME seconds each,
# default 300), from the seed corpus in fuzz/corpus/<target>, with the dictionary fuzz/<target>.dict
# where there is one. The corpus in the repository is not changed: the runs grow a scratch copy.
# Fails on any crash, sanitizer report, leak or slow input.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
tiempo=${FUZZTIME:-300}
build=${FUZZBUILD:-$top/build-fuzz}
scratch=${FUZZSCRATCH:-/tmp/nivaro-fuzz}
# Without clang and its fuzzer runtime (clang, libclang-rt-dev) the fuzz targets skip, as the
# tests of a missing tool do.
sonda=$(mktemp)
if ! command -v clang++ >/dev/null ||
  ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$sonda" 2>/dev/null; then
  rm -f "$sonda"
  echo "fuzz: clang with its fuzzer runtime is not installed (clang, libclang-rt-dev); the fuzz targets skip" >&2
  exit 0
fi
rm -f "$sonda"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DNIVARO_FUZZ=ON -DBUILD_TESTING=OFF \
  -DNIVARO_WERROR="${WERROR:-ON}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
fallos=0
for fuente in "$top"/fuzz/*_fuzz.cc; do
  objetivo=$(basename "$fuente" .cc)
  nombre=${objetivo%_fuzz}
  corpus="$scratch/$nombre"
  mkdir -p "$corpus" "$scratch/fallos"
  [ -d "$top/fuzz/corpus/$nombre" ] && cp -n "$top/fuzz/corpus/$nombre"/* "$corpus"/ 2>/dev/null || true
  diccionario=()
  [ -f "$top/fuzz/$nombre.dict" ] && diccionario=(-dict="$top/fuzz/$nombre.dict")
  echo "== $objetivo: ${tiempo}s"
  if ! "$build/$objetivo" "$corpus" "${diccionario[@]}" -max_total_time="$tiempo" -timeout=5 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$scratch/fallos/$nombre-" 2>"$scratch/$nombre.log"; then
    fallos=$((fallos + 1))
    tail -40 "$scratch/$nombre.log"
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov:' "$scratch/$nombre.log" | tail -3
done
[ "$fallos" -eq 0 ] || { echo "fuzz: $fallos target(s) failed; inputs in $scratch/fallos" >&2; exit 1; }
