#!/usr/bin/env bash
# The CSV file of the example node read back by a real CSV parser, Python's csv module: UTF-8
# without a byte-order mark, CR LF rows, the header row, then one row per call line of COSTES.TXT
# with the same date, time, name, bytes and amount, seconds that include INITCONEXION, and amounts
# that add up exactly to the call report's total and to every line of COSTE_BBS and COSTE_MES.
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
dir=$tmp/nodo
nodo "$dir"
(cd "$dir" && "$bin" </dev/null >/dev/null 2>"$tmp/errores")
code=$?
[ "$code" -eq 1 ] || { falla "exit code $code, expected 1"; cat "$tmp/errores"; resultado; }

python3 - "$dir" <<'EOF' || falla "the CSV file does not agree with the reports"
import csv, io, re, sys
from decimal import Decimal

carpeta = sys.argv[1]
fallos = []
def falla(texto):
    fallos.append(texto)

def ajuste(clave):
    # The value of a keyword line of NIVARO.CFG, as the program reads it.
    for linea in open(f"{carpeta}/NIVARO.CFG", encoding="cp437", newline=""):
        linea = linea.split("#")[0].strip()
        partes = linea.lstrip("+").split(None, 1)
        if partes and partes[0].upper() == clave:
            return partes[1].strip() if len(partes) > 1 else ""
    sys.exit(f"NIVARO.CFG has no {clave}")

crudo = open(f"{carpeta}/{ajuste('CSV')}", "rb").read()
if crudo.startswith(b"\xef\xbb\xbf"):
    falla("the file begins with a byte-order mark")
if crudo.count(b"\n") != crudo.count(b"\r\n") or not crudo.endswith(b"\r\n"):
    falla("a row does not end with CR LF")
filas = list(csv.reader(io.StringIO(crudo.decode("utf-8"), newline=""), strict=True))
cabecera = "fecha,hora,bbs,direccion,grupo,tipo,tarifa,segundos,pasos,importe,recibidos,enviados,listada"
if filas[0] != cabecera.split(","):
    falla(f"header row {filas[0]}")
filas = [dict(zip(filas[0], f)) for f in filas[1:]]

# The call lines of COSTES.TXT: between the column rule and the dash line of the totals.
costes = open(f"{carpeta}/{ajuste('COSTES')}", encoding="cp437", newline="").read().split("\r\n")
desde = costes.index(" --------  --------  --------------------  --------  --------  ------  -------") + 1
hasta = next(i for i in range(desde, len(costes)) if costes[i].startswith(" -----------"))
lineas = costes[desde:hasta]
total = Decimal(next(l for l in costes if "Total.........:" in l).split()[-1])
inicio = int(ajuste("INITCONEXION"))

if len(filas) != len(lineas):
    falla(f"{len(filas)} rows for {len(lineas)} call lines")
for n, (f, l) in enumerate(zip(filas, lineas), 1):
    listada = l[72:78] != "??????"
    dia, mes, anio = l[1:9].split("/")
    esperado = {
        "fecha": f"{1900 + int(anio) if int(anio) >= 80 else 2000 + int(anio)}-{mes}-{int(dia):02d}",
        "hora": l[11:19], "recibidos": l[43:51].strip(), "enviados": l[53:61].strip(),
        "importe": l[70:78].strip() if listada else "", "listada": "si" if listada else "no",
    }
    for campo, valor in esperado.items():
        if f[campo] != valor:
            falla(f"row {n}: {campo} {f[campo]!r}, the call line has {valor!r}")
    if f["bbs"][:20] != l[21:41].rstrip():
        falla(f"row {n}: bbs {f['bbs']!r} for {l[21:41]!r}")
    if listada:
        minutos, segundos = l[63:69].split(":")
        if int(f["segundos"]) != int(minutos) * 60 + int(segundos) + inicio:
            falla(f"row {n}: segundos {f['segundos']} for a connect time of {l[63:69].strip()}")
        if not f["tipo"] or not f["tarifa"] or int(f["pasos"]) < 0:
            falla(f"row {n}: a listed call without its type, tariff or steps: {f}")
    elif any(f[c] for c in ("tipo", "tarifa", "segundos", "pasos")):
        falla(f"row {n}: an unlisted call with priced fields: {f}")
    for campo in ("hora", "bbs", "direccion", "grupo", "tipo", "tarifa"):
        if f[campo][:1] in ("=", "+", "-", "@"):
            falla(f"row {n}: {campo} {f[campo]!r} would be a formula")

suma = sum(Decimal(f["importe"]) for f in filas if f["importe"])
if suma != total:
    falla(f"the amounts add up to {suma}, the report's total is {total}")

# Every line of the cost-per-BBS and cost-per-month reports is the sum of its rows.
porbbs, pormes = {}, {}
for f in filas:
    if f["importe"]:
        porbbs[f["bbs"][:25]] = porbbs.get(f["bbs"][:25], Decimal(0)) + Decimal(f["importe"])
        pormes[int(f["fecha"][5:7])] = pormes.get(int(f["fecha"][5:7]), Decimal(0)) + Decimal(f["importe"])
meses = ["Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
         "Noviembre", "Diciembre"]
bbs = open(f"{carpeta}/{ajuste('COSTE_BBS')}", encoding="cp437").read().splitlines()
lineasbbs = {l[7:32].rstrip(): Decimal(l.split()[-1]) for l in bbs if re.match(r"^ {7}\S.{24}  +\d", l)}
if lineasbbs != {b: c for b, c in porbbs.items() if c != 0}:
    falla(f"COSTE_BBS {lineasbbs} against the rows {porbbs}")
mes = open(f"{carpeta}/{ajuste('COSTE_MES')}", encoding="cp437").read().splitlines()
lineasmes = {meses.index(l.split()[0]) + 1: Decimal(l.split()[2]) for l in mes if l.split()[:1] and l.split()[0] in meses}
if lineasmes != {m: c for m, c in pormes.items() if c != 0}:
    falla(f"COSTE_MES {lineasmes} against the rows {pormes}")

for f in fallos[:20]:
    print("FAIL:", f)
if fallos:
    sys.exit(1)
print(f"{len(filas)} rows, {sum(1 for f in filas if f['listada'] == 'no')} unlisted, amounts {suma} = total {total}")
EOF
resultado
