#!/usr/bin/env bash
# The run's stored messages as a real tosser takes them. The example node writes its reports into the
# echomail area AREA names, in its NETMAIL folder, which already holds a 1.msg: crashmail keeps the
# first message of a *.msg area as its high-water mark and never exports it. crashmail SCAN, set up
# as the node with a link that the area is exported to, must pack all three messages for the link,
# each text intact after crashmail's own AREA line, the CHRS line of code page 437 first.
# Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
command -v crashmail >/dev/null || { echo "crashmail is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

nodo "$tmp/run"
area=$(tr -d '\r' < "$tmp/run/NIVARO.CFG" | sed -n 's/^+\{0,1\}AREA[[:space:]]\{1,\}\([^#[:space:]]*\).*/\1/p' | head -1)
[ -n "$area" ] || { falla "the example node sets no AREA"; resultado; }
head -c 190 /dev/zero > "$tmp/run/MAIL/1.msg"  # a message of the area from before the run
(cd "$tmp/run" && "$bin" >/dev/null 2>"$tmp/error")
codigo=$?
[ "$codigo" = 1 ] || falla "exit code $codigo, not 1 (a complete run): $(cat "$tmp/error")"
[ -f "$tmp/run/MAIL/4.msg" ] || falla "the run did not write three messages after 1.msg"

c=$tmp/crashmail
for d in "" /inb /out /tmp /pkt /bad /netmail; do mkdir -p "$c$d"; done
cat > "$c/prefs" <<FIN
SYSOP "Nodo"
LOGFILE "$c/log"
LOGLEVEL 6
DUPEFILE "$c/dupes" 200
DUPEMODE IGNORE
DEFAULTZONE 2
INBOUND "$c/inb"
OUTBOUND "$c/out"
TEMPDIR "$c/tmp"
CREATEPKTDIR "$c/tmp"
PACKETDIR "$c/pkt"
STATSFILE "$c/stats"
AKA 2:341/70.0
DOMAIN "FidoNet"
NODE 2:341/1.0 "" ""
NETMAIL "NETMAIL" 2:341/70.0 MSG "$c/netmail"
AREA "BAD" 2:341/70.0 MSG "$c/bad"
AREA "$area" 2:341/70.0 MSG "$tmp/run/MAIL"
EXPORT 2:341/1.0
FIN
crashmail SETTINGS "$c/prefs" SCAN > "$c/salida" 2>&1 || falla "crashmail SCAN failed: $(cat "$c/salida")"
paquetes=("$c"/pkt/*.pkt)
[ -f "${paquetes[0]}" ] || { falla "crashmail packed nothing for the link: $(cat "$c/log")"; resultado; }

# Each message of the packet: its text from crashmail's AREA line on, to its NUL, compared with the
# text of our message file of the same subject.
python3 - "$area" "$tmp/run/MAIL" "${paquetes[@]}" <<'FIN' || falla "the packet's texts"
import glob, os, sys
area, carpeta, paquetes = sys.argv[1].encode(), sys.argv[2], sys.argv[3:]
nuestros = {}
for n in (2, 3, 4):
    m = open(os.path.join(carpeta, "%d.msg" % n), "rb").read()
    nuestros[m[72:144].split(b"\0")[0]] = m[190:].split(b"\0")[0]
hallados = 0
for p in paquetes:
    datos = open(p, "rb").read()
    for asunto, texto in nuestros.items():
        i = datos.find(asunto + b"\0")
        if i < 0:
            continue
        suyo = datos[i + len(asunto) + 1:].split(b"\0")[0]
        propia = b"AREA:" + area + b"\r"
        if not suyo.startswith(propia):
            print("FAIL: %r does not open with %r" % (asunto, propia)); sys.exit(1)
        if not suyo[len(propia):].startswith(texto):
            print("FAIL: the text of %r is not ours after the AREA line" % asunto); sys.exit(1)
        if b"\x01CHRS: CP437 2\r" not in suyo:
            print("FAIL: %r has no CHRS line" % asunto); sys.exit(1)
        hallados += 1
if hallados != 3:
    print("FAIL: %d of the 3 messages in the packet" % hallados); sys.exit(1)
FIN
resultado
