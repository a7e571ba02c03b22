#!/usr/bin/env bash
# Errors that stop a commit half-way, each on a node with an earlier run's result and a second run
# with other dates: each report made immutable in turn (chattr +i), a report of root's in a sticky
# folder under a run as another user, and a file size limit (ulimit -f). Each ends with exit 2 and
# the error line of its file, and leaves every final file as the earlier run left it, with nothing
# beside it; the next run completes. Last, where neither a rename that does not replace nor a second
# link works, a reader polling NETMAIL never sees a part of a message under its final name.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
# LeakSanitizer cannot work under ptrace: a sanitized build is traced without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

referencia "$tmp/solonov" -Ini 1/11/91
base=$tmp/base
referencia "$base"
restos() { find "$1" -name '.nivaro-*'; }

# The run with other dates in a fresh copy of the earlier result, stopped by what $1 sets up:
# its exit code and error line, all files old, nothing left.
detenida() {
  local caso=$1 error=$2 codigo
  shift 2
  (cd "$n" && "$@" -Ini 1/11/91 </dev/null >/dev/null 2>"$tmp/errores")
  codigo=$?
  [ "$codigo" = 2 ] || falla "$caso: exit $codigo: $(cat "$tmp/errores")"
  [ "$(cat "$tmp/errores")" = "$error" ] || falla "$caso: said '$(cat "$tmp/errores")', not '$error'"
  [ "$(estadocolocacion "$n" "$base" "$tmp/solonov")" = viejo ] || falla "$caso: $(estadocolocacion "$n" "$base" "$tmp/solonov")"
  [ -z "$(restos "$n")" ] || falla "$caso: left behind: $(restos "$n")"
  [ -z "$(find "$n" -name 'core*')" ] || falla "$caso: a core file"
}

# --- Each report immutable in turn: the rename over it fails, everything is put back.
inmutables=()
alterminar+=('for f in "${inmutables[@]}"; do chattr -i "$f" 2>/dev/null; done')
n=$tmp/inmutable
for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT LLAMADAS.CSV COSTES.HTM; do
  rm -rf "$n"
  cp -a "$base" "$n"
  if ! chattr +i "$n/$f" 2>/dev/null; then
    echo "chattr +i refused here: the immutable cases are skipped"
    break
  fi
  inmutables+=("$n/$f")
  detenida "immutable $f" "ERROR: Imposible escribir fichero $f" "$bin"
  chattr -i "$n/$f"
  (cd "$n" && "$bin" -Ini 1/11/91 </dev/null >/dev/null 2>&1)
  [ "$(estadocolocacion "$n" "$base" "$tmp/solonov")" = nuevo ] || falla "after immutable $f, the next run: $(estadocolocacion "$n" "$base" "$tmp/solonov")"
done

# --- A sticky folder (as /tmp is) holding the node, a run as its sysop, and COSTEMES.TXT owned by
# root: the sysop may not replace it. The binary is copied where that user can reach it.
usuario=nobody
if [ "$(id -u)" = 0 ] && id "$usuario" >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  chmod 755 "$tmp"
  cp "$bin" "$tmp/nivaro"
  chmod 755 "$tmp/nivaro"
  n=$tmp/pegajoso
  cp -a "$base" "$n"
  chown -R "$usuario" "$n"
  chown root "$n"
  chmod 1777 "$n"
  chown root "$n/COSTEMES.TXT"
  chmod 644 "$n/COSTEMES.TXT"
  comosysop=(setpriv --reuid="$usuario" --regid="$(id -g "$usuario")" --clear-groups "$tmp/nivaro")
  detenida "sticky folder" "ERROR: Imposible escribir fichero COSTEMES.TXT" "${comosysop[@]}"
  [ "$(stat -c %U "$n/COSTEMES.TXT")" = root ] || falla "sticky folder: COSTEMES.TXT is no longer root's"
else
  echo "not root, or no user $usuario: the sticky folder case is skipped"
fi

# --- A file size limit below the size of the HTML page: a write error, not a death by SIGXFSZ.
n=$tmp/limite
cp -a "$base" "$n"
bloques=$(($(stat -c %s "$tmp/solonov/COSTES.HTM") / 1024))
ulimite() { (ulimit -c unlimited 2>/dev/null; ulimit -f "$bloques" && exec "$@"); }
detenida "ulimit -f" "ERROR: Imposible escribir fichero COSTES.HTM" ulimite "$bin"

# --- The copy fallback, forced: renameat2 without RENAME_NOREPLACE and link() both refused, as on
# file systems that have neither. A big log makes big messages; a reader polls NETMAIL meanwhile and
# notes every size it sees under a message's name: each must be 0 (the number claimed) or whole.
if command -v strace >/dev/null && strace -o /dev/null -e inject=getpid:error=EIO true 2>/dev/null &&
  command -v python3 >/dev/null; then
  n=$tmp/copia
  cp -a "$base" "$n"
  for ((i = 0; i < 200; i++)); do cat "$src/examples/MAILER.LOG"; done >"$n/GRANDE.LOG"
  ponlog "$n" GRANDE.LOG
  # A tight loop of stat() calls, as a tosser that polls its inbound folder.
  python3 - "$n/MAIL" "$tmp/basta" "$tmp/listo" >"$tmp/vistos" <<'EOF_LECTOR' &
import os, sys
carpeta, basta, listo = sys.argv[1], sys.argv[2], sys.argv[3]
vistos = set()
open(listo, "w").close()
while not os.path.exists(basta):
    for f in os.listdir(carpeta):
        if f[0].isdigit() and f.endswith(".msg"):
            try:
                vistos.add((f, os.lstat(os.path.join(carpeta, f)).st_size))
            except OSError:
                pass
for f, tamano in sorted(vistos):
    print("MAIL/%s %d" % (f, tamano))
EOF_LECTOR
  lector=$!
  hijos+=("$lector")
  espera 30 test -e "$tmp/listo" || falla "copy fallback: the reader did not start"
  (cd "$n" && strace -o /dev/null -e trace=renameat2,link,linkat -e inject=renameat2:error=EINVAL \
    -e inject=link,linkat:error=EPERM "$bin" </dev/null >/dev/null 2>"$tmp/errores")
  codigo=$?
  touch "$tmp/basta"
  wait "$lector"
  [ "$codigo" = 1 ] || falla "copy fallback: exit $codigo: $(cat "$tmp/errores")"
  [ "$(ls "$n/MAIL" | sort -n | tr '\n' ' ')" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg " ] ||
    falla "copy fallback: messages $(ls "$n/MAIL" | tr '\n' ' ')"
  [ -z "$(restos "$n")" ] || falla "copy fallback: left behind: $(restos "$n")"
  grep -q '^MAIL/4.msg' "$tmp/vistos" || echo "copy fallback: the reader never saw the new messages (a fast machine)"
  while read -r f tamano; do
    [ -z "$tamano" ] && continue
    [ "$tamano" = 0 ] || [ "$tamano" = "$(stat -c %s "$n/$f")" ] || { falla "copy fallback: $f seen with $tamano bytes"; break; }
  done <"$tmp/vistos"
  echo "copy fallback: $(wc -l <"$tmp/vistos") sizes seen, $(awk '$2 == 0' "$tmp/vistos" | wc -l) of them a claimed number"
else
  echo "no strace that injects, or no python3: the copy fallback case is skipped"
fi
resultado
