# Prints each shape of the first drawing of an .xlsx as "NAME PRESET GUIDE=VALUE ...", the preset
# geometry's adjust values in the order written.
# Usage: read_adjusts.py BOOK.xlsx
import sys
import zipfile
import xml.etree.ElementTree as ET

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"

with zipfile.ZipFile(sys.argv[1]) as z:
    drawing = ET.fromstring(z.read("xl/drawings/drawing1.xml"))
for sp in drawing.iter(XDR + "sp"):
    geometry = sp.find(XDR + "spPr/" + A + "prstGeom")
    guides = " ".join("%s=%s" % (g.get("name"), g.get("fmla").split()[-1]) for g in geometry.iter(A + "gd"))
    print(next(sp.iter(XDR + "cNvPr")).get("name"), geometry.get("prst"), guides)
