# Prints each shape of the first drawing of an .xlsx as "NAME FILL MODE", the kind of its own fill
# (solidFill, pattFill, blipFill, noFill or none) and, for a picture fill, "tile" or "stretch";
# the picture of a picture fill is written to OUTDIR/NAME with its part's extension.
# Usage: read_shape_fills.py BOOK.xlsx OUTDIR
import os
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"

part = "xl/drawings/drawing1.xml"
with zipfile.ZipFile(sys.argv[1]) as z:
    drawing = ET.fromstring(z.read(part))
    links = {r.get("Id"): posixpath.normpath(posixpath.join("xl/drawings", r.get("Target")))
             for r in ET.fromstring(z.read("xl/drawings/_rels/drawing1.xml.rels")).iter(REL + "Relationship")}
    for sp in drawing.iter(XDR + "sp"):
        name = next(sp.iter(XDR + "cNvPr")).get("name")
        sp_pr = sp.find(XDR + "spPr")
        kind, mode = "none", ""
        for child in sp_pr:
            tag = child.tag.replace(A, "")
            if tag in ("solidFill", "pattFill", "blipFill", "noFill", "gradFill"):
                kind = tag
                if tag == "blipFill":
                    mode = "tile" if child.find(A + "tile") is not None else "stretch"
                    target = links[child.find(A + "blip").get(R + "embed")]
                    with open(os.path.join(sys.argv[2], name + posixpath.splitext(target)[1]), "wb") as out:
                        out.write(z.read(target))
        print(name, kind, mode)
