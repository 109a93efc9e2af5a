# Prints the drawing objects of the first sheet of an .xlsx in z-order, bottom first:
# "name|from row,from column|to row,to column" a line (0-based, as the drawing part stores them).
import sys
import zipfile
import xml.etree.ElementTree as ET

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"

with zipfile.ZipFile(sys.argv[1]) as z:
    names = sorted(n for n in z.namelist() if n.startswith("xl/drawings/drawing") and n.endswith(".xml"))
    root = ET.fromstring(z.read(names[0]))
for anchor in root:
    if anchor.tag not in (XDR + "twoCellAnchor", XDR + "oneCellAnchor"):
        continue
    name = ""
    for c in anchor.iter():
        if c.tag == XDR + "cNvPr":
            name = c.get("name", "")
            break
    corners = []
    for corner in ("from", "to"):
        node = anchor.find(XDR + corner)
        corners.append("-" if node is None else f"{node.find(XDR + 'row').text},{node.find(XDR + 'col').text}")
    print(f"{name}|{corners[0]}|{corners[1]}")
