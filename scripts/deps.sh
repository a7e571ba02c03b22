#!/usr/bin/env bash
# Installs what one of the make commands needs and this machine lacks; nothing when all is there.
# Usage: deps.sh run|test|fuzz|deb|bench
#   run   the build: cmake, ninja, g++ and GoogleTest (the build makes the tests too)
#   test  the build, and the tools that only some tests use: tmux (the terminal tests), crashmail
#         (the FidoNet tosser that reads our stored messages), groff and man (the manual page),
#         clang with its sanitizer and fuzzer runtimes (the fuzz targets and the clang build of CI),
#         python3 (reads the CSV file back) and chromium (opens the HTML page in a real browser)
#   fuzz  the build and clang with its runtimes
#   deb   the build and what CPack needs for a Debian package: file and dpkg-shlibdeps (dpkg-dev)
#   bench the build, and what the benchmark measures with: tmux (the full screen), valgrind (callgrind
#         counts the instructions) and strace (the time of the syncs)
# As root it runs apt-get update, then installs the missing packages; a tool of the tests that the
# package archive does not have is left out, and its tests skip. Any other user is told what is
# missing: without a package of the build it stops; without a tool of the tests only those tests skip.
set -eu
construccion=(cmake ninja-build g++ libgtest-dev)
case ${1:-} in
  run) pruebas=() ;;
  test) pruebas=(tmux crashmail groff-base man-db clang libclang-rt-dev python3 chromium) ;;
  fuzz) pruebas=(clang libclang-rt-dev) ;;
  deb) construccion+=(file dpkg-dev) pruebas=() ;;
  bench) pruebas=(tmux valgrind strace) ;;
  *) echo "usage: deps.sh run|test|fuzz|deb|bench" >&2; exit 2 ;;
esac
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
faltan=()
for p in "${construccion[@]}"; do have "$p" || faltan+=("$p"); done
opcionales=()
for p in "${pruebas[@]}"; do have "$p" || opcionales+=("$p"); done
[ ${#faltan[@]} -eq 0 ] && [ ${#opcionales[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  todos=("${faltan[@]}" "${opcionales[@]}")
  echo "deps: missing packages: ${todos[*]}" >&2
  echo "deps: as root, make $1 installs them (or: apt-get install ${todos[*]})" >&2
  if [ ${#faltan[@]} -gt 0 ]; then
    echo "deps: the build needs ${faltan[*]}" >&2
    exit 1
  fi
  echo "deps: without them the tests that use them skip" >&2
  exit 0
fi
apt-get update -qq
if [ ${#faltan[@]} -gt 0 ]; then
  echo "deps: installing ${faltan[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${faltan[@]}" >/dev/null
fi
hay=()
for p in "${opcionales[@]}"; do
  if apt-cache show "$p" >/dev/null 2>&1; then
    hay+=("$p")
  else
    echo "deps: $p is not in the package archive; the tests that use it skip" >&2
  fi
done
if [ ${#hay[@]} -gt 0 ]; then
  echo "deps: installing ${hay[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${hay[@]}" >/dev/null
fi
