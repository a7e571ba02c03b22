#!/usr/bin/env bash
# The HTML page of the example node in a real browser: headless Chromium opens it from the disk,
# takes a screenshot at 1280x900 and dumps the DOM it built. The DOM must hold the three charts as
# inline SVG, each with its text alternative, with a bar per month and per BBS of the reports, the
# 168 cells of the week and the bands beneath, the three totals of the call report, the two tables,
# and no script or reference to anything outside the page; the screenshot must be a PNG of 1280x900
# that is not blank, in each third of its height. Without chromium or python3 the test skips.
# NIVARO_CAPTURA=<file.png> keeps the screenshot (the README's picture is made that way).
# Arguments: <nivaro binary> <source dir>.
. "$2/tests/nodo.bash"
navegador=$(command -v chromium) || { echo "chromium is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
dir=$(realpath "$tmp")  # the page's address is a whole path
inicio=$SECONDS

nodo "$dir/nodo"
(cd "$dir/nodo" && "$bin" </dev/null >/dev/null 2>"$dir/errores")
code=$?
[ "$code" -eq 1 ] || { falla "exit code $code, expected 1"; cat "$dir/errores"; resultado; }
pagina="$dir/nodo/COSTES.HTM"
[ -s "$pagina" ] || { falla "COSTES.HTM missing or empty"; resultado; }

# A fresh profile for each run and a home of its own: nothing of the machine's browser is read or
# written, and nothing is fetched (the page has nothing to fetch either).
opciones=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars --window-size=1280,900)
[ "$(id -u)" = 0 ] && opciones+=(--no-sandbox)
navega() {
  local perfil=$1
  shift
  HOME="$dir/casa" XDG_CONFIG_HOME="$dir/casa/config" XDG_CACHE_HOME="$dir/casa/cache" \
    timeout 120 "$navegador" "${opciones[@]}" --user-data-dir="$dir/$perfil" "$@" "file://$pagina"
}
mkdir "$dir/casa"
navega perfil-captura --screenshot="$dir/captura.png" >"$dir/navegador.log" 2>&1 ||
  { falla "chromium failed taking the screenshot:"; cat "$dir/navegador.log"; resultado; }
navega perfil-dom --dump-dom >"$dir/dom.html" 2>>"$dir/navegador.log" ||
  { falla "chromium failed dumping the DOM:"; cat "$dir/navegador.log"; resultado; }
[ -n "${NIVARO_CAPTURA:-}" ] && cp "$dir/captura.png" "$NIVARO_CAPTURA"

python3 - "$dir" <<'EOF' || falla "the page in the browser is not the reports' page"
import collections, html.parser, re, struct, sys, zlib

carpeta = sys.argv[1]
fallos = []
def falla(texto):
    fallos.append(texto)

# What the reports say: the three totals of the call report, the BBS and months of the others.
def lineas(nombre):
    return open(f"{carpeta}/nodo/{nombre}", encoding="cp437").read().splitlines()
costes = lineas("COSTES.TXT")
totales = {clave: next(l for l in costes if marca in l).split()[-1]
           for clave, marca in (("total", "Total.........:"), ("iva", "IVA.......:"), ("factura", "Total factura.:"))}
bbs = [l for l in lineas("COSTEBBS.TXT") if re.match(r"^ {7}\S.{24}  +-?\d+  +-?\d+  +\d+  +-?\d+\.\d\d$", l)]
meses = [l for l in lineas("COSTEMES.TXT") if l.split()[:1] and l.split()[0] in
         ("Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
          "Noviembre", "Diciembre")]

# The DOM as the browser built it.
class Arbol(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pila, self.elementos = [], []
    def handle_starttag(self, etiqueta, atributos):
        e = {"etiqueta": etiqueta, "atributos": dict(atributos), "texto": "", "padres": list(self.pila)}
        self.elementos.append(e)
        if etiqueta not in ("meta", "br", "link", "img", "input", "hr", "wbr"):
            self.pila.append(e)
    def handle_startendtag(self, etiqueta, atributos):
        self.elementos.append({"etiqueta": etiqueta, "atributos": dict(atributos), "texto": "",
                               "padres": list(self.pila)})
    def handle_endtag(self, etiqueta):
        while self.pila:
            if self.pila.pop()["etiqueta"] == etiqueta:
                break
    def handle_data(self, datos):
        for e in self.pila:
            e["texto"] += datos
arbol = Arbol()
arbol.feed(open(f"{carpeta}/dom.html", encoding="utf-8").read())
todos = arbol.elementos
porid = {e["atributos"]["id"]: e for e in todos if "id" in e["atributos"]}
def dentro(id_, etiqueta, clase=None):
    padre = porid.get(id_)
    return [e for e in todos if e["etiqueta"] == etiqueta and any(p is padre for p in e["padres"])
            and (clase is None or e["atributos"].get("class") == clase)]

for clave, valor in totales.items():
    texto = porid.get(clave, {}).get("texto", "").strip()
    if texto != valor:
        falla(f"the page's {clave} is {texto!r}, the call report's {valor!r}")
graficos = {"grafico-meses": len(meses), "grafico-bbs": min(len(bbs), 15) + (1 if len(bbs) > 15 else 0),
            "cuadricula": 7 * 24}
for id_, barras in graficos.items():
    svg = porid.get(id_)
    if not svg or svg["etiqueta"] != "svg":
        falla(f"no chart {id_} as inline SVG")
        continue
    if svg["atributos"].get("role") != "img":
        falla(f"{id_} is not marked as an image")
    for parte in svg["atributos"].get("aria-labelledby", "").split() or ["(none)"]:
        if not porid.get(parte, {}).get("texto", "").strip():
            falla(f"{id_}: its text alternative {parte} is missing or empty")
    n = len(dentro(id_, "rect", "celda" if id_ == "cuadricula" else "barra"))
    if n != barras:
        falla(f"{id_} has {n} bars or cells, the reports give {barras}")
if len(dentro("cuadricula", "rect", "banda")) < 3:
    falla("the bands of the three days are not drawn beneath the grid")
desc = porid.get("cuadricula-d", {}).get("texto", "")
for dia in ("Lunes:", "Sábado:", "Domingo:"):
    if dia not in desc:
        falla(f"the bands' text alternative lacks {dia}")
for id_, filas in (("tabla-bbs", len(bbs)), ("tabla-meses", len(meses))):
    n = len([e for e in dentro(id_, "tr") if any(p["etiqueta"] == "tbody" for p in e["padres"])])
    if n != filas:
        falla(f"{id_} has {n} rows, the report {filas}")
for e in todos:
    if e["etiqueta"] in ("script", "iframe", "object", "embed", "img", "link"):
        falla(f"the page has a <{e['etiqueta']}>")
    for atributo in ("src", "href"):
        if atributo in e["atributos"]:
            falla(f"<{e['etiqueta']}> refers to {e['atributos'][atributo]!r}")

# The screenshot: a PNG of 1280x900, each of its rows unfiltered, then counted.
png = open(f"{carpeta}/captura.png", "rb").read()
if png[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("FAIL: the screenshot is not a PNG")
pos, trozos, cabecera = 8, [], None
while pos < len(png):
    largo, tipo = struct.unpack(">I4s", png[pos:pos + 8])
    datos = png[pos + 8:pos + 8 + largo]
    if tipo == b"IHDR":
        cabecera = struct.unpack(">IIBBBBB", datos)
    elif tipo == b"IDAT":
        trozos.append(datos)
    pos += 12 + largo
ancho, alto, bits, color = cabecera[:4]
if (ancho, alto) != (1280, 900):
    falla(f"the screenshot is {ancho}x{alto}, not 1280x900")
if bits != 8 or color not in (2, 6) or cabecera[6] != 0:
    sys.exit(f"FAIL: a PNG of {bits} bits, colour type {color}, interlace {cabecera[6]}: not what Chromium writes")
bpp = 3 if color == 2 else 4
crudo = zlib.decompress(b"".join(trozos))
paso = ancho * bpp
tercios = [collections.Counter() for _ in range(3)]
anterior = bytearray(paso)
for y in range(alto):
    filtro, fila = crudo[y * (paso + 1)], bytearray(crudo[y * (paso + 1) + 1:(y + 1) * (paso + 1)])
    if filtro == 1:
        for i in range(bpp, paso):
            fila[i] = (fila[i] + fila[i - bpp]) & 255
    elif filtro == 2:
        fila = bytearray((x + z) & 255 for x, z in zip(fila, anterior))
    elif filtro == 3:
        for i in range(paso):
            fila[i] = (fila[i] + ((fila[i - bpp] if i >= bpp else 0) + anterior[i]) // 2) & 255
    elif filtro == 4:
        for i in range(paso):
            a, b = (fila[i - bpp], anterior[i]) if i >= bpp else (0, anterior[i])
            c = anterior[i - bpp] if i >= bpp else 0
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            fila[i] = (fila[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    tercios[y * 3 // alto].update(zip(fila[0::bpp], fila[1::bpp], fila[2::bpp]))
    anterior = fila
cuenta = sum(tercios, collections.Counter())
fondo = max(cuenta, key=cuenta.get)
for parte, colores in enumerate(tercios):
    otros = 1 - colores[fondo] / sum(colores.values())
    if len(colores) < 8 or otros < 0.05:
        falla(f"the screenshot's third {parte + 1} is nearly blank: {len(colores)} colours, "
              f"{otros:.1%} off the background")

for f in fallos:
    print("FAIL:", f)
if fallos:
    sys.exit(1)
print(f"{len(todos)} elements, totals {totales['total']} {totales['iva']} {totales['factura']}, "
      f"{len(cuenta)} colours in the screenshot")
EOF
echo "browser test: $((SECONDS - inicio)) s"
resultado
