# What the scripts of tests/ share, sourced with the nivaro binary in $1 and the source folder in $2:
# a scratch folder removed at the end, failures counted and the verdict, a tmux server of its own and
# commands run in its panes, node folders made from the bundled example, a snapshot of a folder's
# files, waits with a deadline, and the comparison of a run's files with a lone run's.
# Not a test itself (CTest takes tests/*.sh).
set -u
export LC_ALL=C.UTF-8
bin=$(realpath "$1")
src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/nivaro-$(basename "$0" .sh).XXXXXX")
hijos=()  # background processes of the script, ended by their id if the script stops early
alterminar=()  # more commands for the end, such as stopping a tmux server
limpia() {
  local p c
  for c in "${alterminar[@]}"; do eval "$c"; done
  for p in "${hijos[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap limpia EXIT

# A tmux server of the script's own, ended with it; `t` speaks to it. A test without tmux skips.
conterminal() {
  command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
  unset TMUX
  sock="nivaro-$(basename "$0" .sh)-$$"
  printf 'set -g status off\nset -g history-limit 5000\n' >"$tmp/tmux.conf"
  alterminar+=("t kill-server >/dev/null 2>&1" 'rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"')
}
t() { tmux -u -L "$sock" -f "$tmp/tmux.conf" "$@"; }

# The shell command $2 in a new 80x25 session $1 of that server. When it is done, its exit status
# goes to $tmp/$1.codigo and the pane's title becomes a mark: tmux reads the title in order with what
# the command wrote, so once the mark is there the pane shows all of it. The pane stays for reading.
panel() {
  local fin
  printf -v fin '; echo $? >%q; printf %q %q; exec sleep 600' "$tmp/$1.codigo" '\033]2;%s\007' "hecho-$1"
  t new-session -d -s "$1" -x 80 -y 25 "$2$fin"
}
# Waits for the command of the session $1 to be done, for at most $2 seconds (10 if not given).
esperapanel() { espera "${2:-10}" hechopanel "$1"; }
hechopanel() { [ "$(t display -p -t "$1" '#{pane_title}')" = "hecho-$1" ]; }
codigopanel() { cat "$tmp/$1.codigo" 2>/dev/null; }  # its exit status, once done

fallos=0
falla() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}
resultado() {
  [ "$fallos" = 0 ] || exit 1
  echo "PASS"
  exit 0
}

# A node folder: the example's NIVARO.CFG and MAILER.LOG and an empty MAIL, the NETMAIL folder.
nodo() {
  mkdir -p "$1/MAIL"
  cp "$src/examples/NIVARO.CFG" "$src/examples/MAILER.LOG" "$1/"
}

# The log that the node's NIVARO.CFG names, changed to $2.
ponlog() { sed -i "s/^+LOG .*/+LOG           $2/" "$1/NIVARO.CFG"; }

# Each name below a folder (dot files too) with what it is: the checksum of a file, the target of a
# link. Two snapshots are equal when nothing was added, removed or changed.
foto() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
    if [ -L "$f" ]; then
      echo "$f -> $(readlink "$f")"
    elif [ -f "$f" ]; then
      echo "$f $(sha256sum <"$f" | cut -c1-64)"
    else
      echo "$f $(stat -c %F "$f")"
    fi
  done)
}

# The temporaries of runs below a folder.
temporales() { find "$1" -name '.nivaro-*'; }

# Runs the command until it succeeds, for at most $1 seconds.
espera() {
  local limite=$(($1 * 20)) i
  shift
  for ((i = 0; i < limite; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Whether the background process $1 has ended: gone, or a zombie until it is waited for.
acabado() {
  local estado
  estado=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  estado=${estado##*) }
  [ "${estado%% *}" = Z ]
}

# Whether the process $1 is stopped: kill -s STOP returns before the signal has taken effect, and
# until then the process goes on.
detenido() {
  local estado
  estado=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  estado=${estado##*) }
  [ "${estado%% *}" = T ]
}

# The exit status of the background process $1, which must end within $2 seconds (else SIGKILL).
esperafin() {
  espera "$2" acabado "$1" 2>/dev/null || {
    falla "process $1 did not end within $2 seconds"
    kill -s KILL "$1"
  }
  wait "$1" 2>/dev/null
}

# A lone run in a node folder of its own, the reference that other runs' files must equal.
referencia() {
  local carpeta=$1
  shift
  nodo "$carpeta"
  local codigo
  (cd "$carpeta" && "$bin" "$@" </dev/null >/dev/null 2>&1)
  codigo=$?
  [ "$codigo" = 1 ] || falla "the lone run in $carpeta ended with $codigo"
}

# Two stored messages are the same but for the date they were written (bytes 144 to 163).
igualmensaje() {
  [ -f "$1" ] && [ -f "$2" ] && [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || return 1
  cmp -l "$1" "$2" | awk '$1 < 145 || $1 > 164 { otro = 1 } END { exit otro }'
}

# The node's three reports are the reference's, byte for byte.
igualesinformes() {
  local f
  for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT; do
    cmp -s "$1/$f" "$2/$f" || falla "$3: $f differs from a lone run's"
  done
}

# The message numbered $2 in the node $1 is the message numbered $4 of the reference $3.
igualnumero() { igualmensaje "$1/MAIL/$2.msg" "$3/MAIL/$4.msg" || falla "$5: $2.msg is not message $4 of a lone run"; }

# What a node holds after a run with other options was begun on an earlier run's result ($2, its
# messages 1 to 3) and stopped: "viejo" (the earlier result alone), "nuevo" (the reports of a lone
# run with those options, $3, and its messages as 4 to 6), or a description of the mix.
estadocolocacion() {
  local n=$1 antes=$2 nuevo=$3 f viejos=0 nuevos=0 k mensajes total=0
  for f in COSTES.TXT COSTEBBS.TXT COSTEMES.TXT LLAMADAS.CSV COSTES.HTM; do
    total=$((total + 1))
    if cmp -s "$n/$f" "$antes/$f"; then viejos=$((viejos + 1))
    elif cmp -s "$n/$f" "$nuevo/$f"; then nuevos=$((nuevos + 1))
    else echo "$f is neither run's"; return; fi
  done
  mensajes=$(ls "$n/MAIL" | sort -n | tr '\n' ' ')
  for k in 1 2 3; do igualmensaje "$n/MAIL/$k.msg" "$antes/MAIL/$k.msg" || { echo "$k.msg changed"; return; }; done
  if [ "$viejos" = "$total" ] && [ "$mensajes" = "1.msg 2.msg 3.msg " ]; then echo viejo; return; fi
  if [ "$nuevos" = "$total" ] && [ "$mensajes" = "1.msg 2.msg 3.msg 4.msg 5.msg 6.msg " ]; then
    for k in 1 2 3; do
      igualmensaje "$n/MAIL/$((k + 3)).msg" "$nuevo/MAIL/$k.msg" || { echo "$((k + 3)).msg is not the new run's"; return; }
    done
    echo nuevo
    return
  fi
  echo "a mix: $viejos old and $nuevos new reports, messages $mensajes"
}
