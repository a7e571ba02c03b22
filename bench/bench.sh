#!/usr/bin/env bash
# `make bench`: how long nivaro takes on mailer logs of 1 MiB up to the largest size asked for, side
# by side with what merely reading the same file costs (wc -l, cat) and with the awk script a user
# would otherwise write, plus nivaro's peak memory and, at 100 MiB, the full-screen mode in an 80x25
# tmux pane. Beside the times, figures that do not move with the machine's load: the instructions
# nivaro executes per log line, counted by callgrind (and by the hardware counters where the machine
# has them), and the time the commit spends making its files durable (fsync and its kin, through
# strace), which is the disk's and is kept apart from the pass over the log. It prints figures and
# fails nothing: only a failing build gives a non-zero exit.
#
#   bench/bench.sh [--max SIZE] [--seed N] [--dir FOLDER] [--reps N]
#
# SIZE takes K, M or G (powers of 1024); the sizes are 1M, 10M, 100M and 1G up to it, and SIZE
# itself. Logs are generated once into FOLDER (default /tmp/nivaro-bench) and reused while the seed,
# the size and the generator's source stay the same. The commands of a size run in turn, --reps
# rounds of them (default 5; the awk script once for logs above 100 MiB), and each one's median run
# counts.
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
max=1G
semilla=1
dir=/tmp/nivaro-bench
reps=5
while [ $# -gt 0 ]; do
  case $1 in
    --max) max=$2; shift 2 ;;
    --seed) semilla=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    *) echo "bench: unknown argument $1" >&2; shift ;;
  esac
done

bytes() {  # 10M -> 10485760
  local n=${1%[KkMmGg]} u=${1#"${1%[KkMmGg]}"}
  case $u in
    K|k) echo $((n * 1024)) ;;
    M|m) echo $((n * 1024 * 1024)) ;;
    G|g) echo $((n * 1024 * 1024 * 1024)) ;;
    *) echo "$n" ;;
  esac
}
if ! [[ $max =~ ^[0-9]+[KkMmGg]?$ ]]; then
  echo "bench: --max wants a size such as 100M or 1G, not '$max'" >&2
  exit 0
fi
max=${max^^}
maxb=$(bytes "$max")

# ---- Build, optimised, in a folder of its own --------------------------------------------------------
build=$top/build-bench
echo "bench: building nivaro and generalog (Release) in $build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null || exit 1
cmake --build "$build" --target nivaro generalog >/dev/null || exit 1
nivaro=$build/nivaro
generalog=$build/generalog

if [ ! -x /usr/bin/time ] && [ "$(id -u)" = 0 ]; then
  echo "bench: installing time (for the peak memory)" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
fi
[ -x /usr/bin/time ] || echo "bench: /usr/bin/time missing; peak memory not measured" >&2

# ---- The awk script of the comparison ---------------------------------------------------------------
mkdir -p "$dir" || exit 0
awkscript=$dir/pasos.awk
cat >"$awkscript" <<'AWK'
# Per called BBS: calls, bytes sent and received, and metering steps of one minute.
substr($0, 1, 1) == "+" && substr($0, 13, 4) == "Call" {
  nombre = substr($0, 21); sub(/,.*/, "", nombre); dentro = 1; bytes = 0; next
}
!dentro { next }
/^\*/ {
  i = index($0, ";")
  if (i) { c = substr($0, 13, 1); if (c == "S" || c == "R") bytes += substr($0, i + 2) + 0 }
  next
}
/^\$/ {
  split(substr($0, index($0, ",") + 1), t, /[: ,]+/)
  llamadas[nombre]++; total[nombre] += bytes; pasos[nombre] += int((t[2] * 60 + t[3] + 59) / 60)
  dentro = 0
}
END { for (b in llamadas) printf "%-35s %6d %12d %8d\n", b, llamadas[b], total[b], pasos[b] }
AWK
awkname=$( (awk -W version 2>/dev/null || awk --version 2>/dev/null) | head -1 | cut -c1-40)

# ---- Measuring -------------------------------------------------------------------------------------
# The syscalls that make files durable; their time is the disk's, not the pass's.
sincronias=fsync,fdatasync,syncfs,sync,sync_file_range
constrace=
if command -v strace >/dev/null && strace -f -c -w -e trace=$sincronias --seccomp-bpf -o /dev/null true 2>/dev/null; then
  constrace=1
else
  echo "bench: strace missing or unable to trace; the syncs are not measured apart" >&2
fi

# una COMMAND...: one run of the command in the folder $carpeta, stdout to /dev/null, after the untimed
# command $antes (when set); prints its wall microseconds, the microseconds of its syncs (0 when not
# measured), its peak resident kilobytes (empty when unknown) and its exit code.
una() {
  local tf=$dir/time.txt sf=$dir/strace.txt t0 t1 r kb sinc=0 pre=()
  [ -n "$antes" ] && $antes
  rm -f "$tf" "$sf"
  [ -x /usr/bin/time ] && pre=(/usr/bin/time -v -o "$tf")
  [ -n "$constrace" ] && [ -n "${consinc:-}" ] && pre=(strace -f -c -w -e "trace=$sincronias" --seccomp-bpf -o "$sf" "${pre[@]}")
  t0=$(date +%s%N)
  (cd "$carpeta" && exec "${pre[@]}" "$@" >/dev/null 2>>"$dir/stderr.txt")
  r=$?
  t1=$(date +%s%N)
  kb=$([ -f "$tf" ] && sed -n 's/.*Maximum resident set size (kbytes): //p' "$tf")
  [ -f "$sf" ] && sinc=$(awk '$NF == "total" { printf "%d", $2 * 1e6 }' "$sf")
  echo "$(((t1 - t0) / 1000)) ${sinc:-0} ${kb:-} $r"
}
# mediana: the median of the numbers on stdin, one a line.
mediana() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
segundos() { awk -v u="$1" 'BEGIN { printf "%.3f", u / 1e6 }'; }
cociente() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

# A fresh folder for each run of nivaro on the log of $datos: its configuration, the log through a link, a netmail
# folder and nothing else, so that earlier reports and messages do not pile up.
preparaejecucion() {
  rm -rf "$dir/run"
  mkdir -p "$dir/run/MAIL"
  cp "$datos/NIVARO.CFG" "$dir/run/"
  ln -s "$datos/FD.LOG" "$dir/run/FD.LOG"
}

fuente=$(sha256sum "$top/bench/generalog.cc" | cut -c1-16)
tamanos=()
for t in 1M 10M 100M 1G; do
  [ "$(bytes $t)" -lt "$maxb" ] && tamanos+=("$t")
done
tamanos+=("$max")

libre() { df -B1 --output=avail "$dir" | tail -1 | tr -d ' '; }

echo "bench: seed $semilla, logs in $dir, the median of $reps interleaved rounds (awk once above 100M); awk is $awkname"
echo "bench: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(nproc) cores, $(uname -sr)"
: >"$dir/stderr.txt"
filas=()
rondas=()  # each size's pass/wc of every round, in the order they ran
declare -A lineas
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
plano100=
incompleto=
for t in "${tamanos[@]}"; do
  b=$(bytes "$t")
  datos=$dir/s$semilla-$t
  marca="$semilla $t $fuente"
  # Room for the log when it is still to be written, and for the reports of the run (a line of the
  # call report per call, twice with the stored message: about a third of the log).
  necesita=$((b / 2 + 64 * 1024 * 1024))
  if [ "$(head -1 "$datos/hecho" 2>/dev/null)" != "$marca" ]; then
    necesita=$((necesita + b))
    if [ "$(libre)" -lt "$necesita" ]; then
      echo "bench: $t skipped: it needs $((necesita / 1048576)) MiB of free disk in $dir, $(( $(libre) / 1048576 )) MiB are free"
      continue
    fi
    rm -rf "$datos" && mkdir -p "$datos"
    echo "bench: generating the $t log in $datos"
    g0=$(date +%s%N)
    if ! resumen=$("$generalog" -s "$semilla" -c "$datos/NIVARO.CFG" "$t" "$datos/FD.LOG"); then
      echo "bench: $t skipped: the generator failed"
      rm -rf "$datos"
      continue
    fi
    g1=$(date +%s%N)
    printf '%s\n%s\n' "$marca" "$resumen" >"$datos/hecho"
    echo "bench:   $(segundos $(( (g1 - g0) / 1000 ))) s; ${resumen#*: }"
  elif [ "$(libre)" -lt "$necesita" ]; then
    echo "bench: $t skipped: its reports need $((necesita / 1048576)) MiB of free disk in $dir"
    continue
  fi
  log=$datos/FD.LOG
  vueltas=$reps
  cat "$log" >/dev/null  # every command finds the file in the page cache

  # Interleaved rounds: the load of the machine falls on every command alike.
  falta=
  : >"$dir/ronda-wc"; : >"$dir/ronda-cat"; : >"$dir/ronda-awk"; : >"$dir/ronda-nivaro"
  for ((v = 0; v < vueltas; v++)); do
    antes= carpeta=$dir consinc=
    una wc -l "$log" >>"$dir/ronda-wc"
    una cat "$log" >>"$dir/ronda-cat"
    if [ "$v" = 0 ] || [ "$b" -le $((100 * 1024 * 1024)) ]; then una awk -f "$awkscript" "$log" >>"$dir/ronda-awk"; fi
    antes=preparaejecucion carpeta=$dir/run consinc=1
    una "$nivaro" >>"$dir/ronda-nivaro"
    [ -f "$dir/run/COSTES.TXT" ] || falta=1 incompleto=1
  done
  rm -rf "$dir/run"
  wc=$(cut -d' ' -f1 "$dir/ronda-wc" | mediana)
  gato=$(cut -d' ' -f1 "$dir/ronda-cat" | mediana)
  ak=$(cut -d' ' -f1 "$dir/ronda-awk" | mediana)
  nv=$(cut -d' ' -f1 "$dir/ronda-nivaro" | mediana)
  sinc=$(cut -d' ' -f2 "$dir/ronda-nivaro" | mediana)
  pasada=$(awk '{ print $1 - $2 }' "$dir/ronda-nivaro" | mediana)  # each run without its syncs
  # The pass over wc -l of the same round, which met the same load: the median of those.
  razones=$(paste -d' ' <(cut -d' ' -f1,2 "$dir/ronda-nivaro") <(cut -d' ' -f1 "$dir/ronda-wc") |
    awk '$3 > 0 { printf "%.2f\n", ($1 - $2) / $3 }')
  razon=$(mediana <<<"$razones")
  rondas+=("$(printf '%-5s %s' "$t" "$(paste -sd' ' <<<"$razones")")")
  nkb=$(cut -d' ' -f3 "$dir/ronda-nivaro" | mediana)
  nrc=$(awk '{ print $4 }' "$dir/ronda-nivaro" | sort -u | paste -sd/)
  [ -n "$falta" ] && nrc="$nrc*"
  [ "$t" = 100M ] && plano100=$nv
  mib=$(awk -v b="$b" -v u="$pasada" 'BEGIN { printf "%.1f", (b / 1048576) / (u / 1e6) }')
  rss=$([ -n "$nkb" ] && awk -v k="$nkb" 'BEGIN { printf "%.1f", k / 1024 }' || echo "?")
  sincs=$([ -n "$constrace" ] && segundos "$sinc" || echo "-")
  lineas[$t]=$(wc -l <"$log")
  fila=$(printf '%-5s %9s %7s %9s %9s %9s %9s %8s %10s %8s %8s %4s' "$t" "$(segundos "$nv")" "$sincs" "$(segundos "$pasada")" \
    "$(segundos "$wc")" "$(segundos "$gato")" "$(segundos "$ak")" "$([ -n "$razon" ] && printf '%.2f' "$razon" || echo -)" "$(cociente "$ak" "$pasada")" \
    "$mib" "$rss" "$nrc")
  filas+=("$fila")
  echo "bench:   $fila"
done

echo
echo "Whole-process wall time in seconds, the median of $reps interleaved rounds, stdout to /dev/null;"
echo "log sizes in MiB (2^20 bytes). sync: the median time of nivaro's fsync and its kin (strace), which"
echo "the pass leaves out; pass/wc is the median over the rounds of each round's pass over its wc -l,"
echo "awk/pass compares the medians."
printf '%-5s %9s %7s %9s %9s %9s %9s %8s %10s %8s %8s %4s\n' size nivaro sync pass "wc -l" cat awk pass/wc awk/pass \
  "MiB/s" "RSS MiB" exit
for f in "${filas[@]}"; do echo "$f"; done
echo "pass/wc of each round, in the order they ran (the spread is the machine's):"
for f in "${rondas[@]}"; do echo "  $f"; done
if [ -n "$incompleto" ]; then
  echo "* nivaro wrote no call report: these are not the figures of a whole run."
fi
if [ -n "$(sort -u "$dir/stderr.txt" | head -3)" ]; then
  echo "stderr of the runs (first lines):"
  sort -u "$dir/stderr.txt" | head -3 | sed 's/^/  /'
fi

echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) after the timed runs"

# ---- Instructions per log line -----------------------------------------------------------------------
# nivaro on the 1 MiB and the 10 MiB log, counted whole: the difference over the difference in lines
# leaves start-up and the reports' ends out. callgrind counts the same on any machine at any load; the
# hardware counters (perf) are read too where the machine lets them be.
echo
# cuenta TOOL SIZE: the instructions of one run on that log, empty when they could not be counted.
cuenta() {
  local out=$dir/cuenta.txt
  datos=$dir/s$semilla-$2
  preparaejecucion
  rm -f "$out"
  case $1 in
    callgrind)
      (cd "$dir/run" && valgrind --tool=callgrind --callgrind-out-file="$out" "$nivaro" >/dev/null 2>&1)
      [ -f "$out" ] && sed -n 's/^\(summary\|totals\): *\([0-9]*\).*/\2/p' "$out" | head -1 ;;
    perf)
      (cd "$dir/run" && perf stat -x, -e instructions:u -o "$out" "$nivaro" >/dev/null 2>&1)
      [ -f "$out" ] && awk -F, '$3 ~ /^instructions/ && $1 ~ /^[0-9]+$/ { print $1 }' "$out" ;;
  esac
  rm -rf "$dir/run"
}
porlinea() {  # porlinea TOOL: "N instructions per log line" or why not
  local a b
  a=$(cuenta "$1" 1M)
  b=$(cuenta "$1" 10M)
  if [ -z "$a" ] || [ -z "$b" ]; then
    echo "not counted"
  else
    awk -v a="$a" -v b="$b" -v la="${lineas[1M]}" -v lb="${lineas[10M]}" \
      'BEGIN { printf "%.1f instructions per log line (%d and %d in all)", (b - a) / (lb - la), a, b }'
  fi
}
if [ -z "${lineas[1M]:-}" ] || [ -z "${lineas[10M]:-}" ]; then
  echo "Instructions per log line: not counted (it takes the 1M and the 10M log of this run)."
else
  if command -v valgrind >/dev/null; then
    echo "Instructions per log line, callgrind, 10M minus 1M: $(porlinea callgrind)"
  else
    echo "Instructions per log line, callgrind: not counted (valgrind is missing)."
  fi
  if command -v perf >/dev/null && perf stat -x, -e instructions:u -o "$dir/sonda.txt" true 2>/dev/null &&
    grep -q '^[0-9]' "$dir/sonda.txt"; then
    echo "Instructions per log line, perf stat -e instructions:u (hardware counters), 10M minus 1M: $(porlinea perf)"
  else
    echo "Instructions per log line, perf stat: not counted (this machine has no hardware counters for it)."
  fi
fi

# ---- Full-screen mode: the 100 MiB log in an 80x25 tmux pane -----------------------------------------
echo
if [ -z "$plano100" ]; then
  echo "Full-screen mode: not measured (no 100M figure in this run)."
elif ! command -v tmux >/dev/null; then
  echo "Full-screen mode: not measured (tmux is missing)."
else
  datos=$dir/s$semilla-100M
  sock=nivaro-bench-$$
  tf=$dir/tmux-tiempo.txt
  pantalla=; prc=
  for ((v = 0; v < reps; v++)); do
    preparaejecucion
    rm -f "$tf" "$dir/time.txt"
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s bench \
      "cd '$dir/run' && t0=\$(date +%s%N) && /usr/bin/time -v -o '$dir/time.txt' '$nivaro'; r=\$?; t1=\$(date +%s%N); echo \$(( (t1 - t0) / 1000 )) \$r >'$tf'; tmux -L '$sock' wait-for -S fin"
    # The pane may be gone before the wait begins; the figure file tells whether it ran.
    timeout 1800 tmux -L "$sock" wait-for fin 2>/dev/null
    tmux -L "$sock" kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"  # a server that ended by itself leaves it
    [ -s "$tf" ] || break
    read -r s r <"$tf"
    if [ -z "$pantalla" ] || [ "$s" -lt "$pantalla" ]; then pantalla=$s prc=$r; fi
  done
  rm -rf "$dir/run"
  if [ -n "$pantalla" ]; then
    echo "Full-screen mode, 100M log in an 80x25 tmux pane: $(segundos "$pantalla") s (exit $prc);" \
      "plain mode $(segundos "$plano100") s; full screen / plain = $(cociente "$pantalla" "$plano100")"
  else
    echo "Full-screen mode: the run in tmux left no figure."
  fi
fi
exit 0
