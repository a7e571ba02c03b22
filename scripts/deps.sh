#!/usr/bin/env bash
# Installs what the build and the tests need and this machine lacks; nothing when all is there.
# crashmail, the FidoNet tosser that reads our stored messages in the tests, is installed whenever
# the package archive has it; only where it has not does that test skip.
set -eu
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake ninja-build g++ libgtest-dev tmux clang libclang-rt-14-dev groff-base man-db; do
  have "$p" || need+=("$p")
done
peers=()
have crashmail || peers+=(crashmail)
[ ${#need[@]} -eq 0 ] && [ ${#peers[@]} -eq 0 ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "deps: missing packages: ${need[*]} ${peers[*]} (run as root to install them)" >&2
  exit 1
fi
apt-get update -qq
if [ ${#need[@]} -gt 0 ]; then
  echo "deps: installing ${need[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
for p in "${peers[@]}"; do
  if apt-cache show "$p" >/dev/null 2>&1; then
    echo "deps: installing $p" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null
  else
    echo "deps: $p is not in the package archive; the test that uses it will skip" >&2
  fi
done
