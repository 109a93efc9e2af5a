# Prints what each sheet of an .xlsx holds in its drawing, as LibreOffice exported it:
# "sheet|name", then per top-level object "anchor|name|from row,col|to row,col", per member of a
# group "cells|name|row1,dy1,col1,dx1|row2,dy2,col2,dx2" (offsets in 1/255 of a row and 1/1024 of
# a column, worked out from the sheet's even rows and columns that the top group's anchor shows),
# per connector "connector|name|start|end" (the names of the joined shapes), "media|n", per form
# control "control|type|checked|link|range" and per cell "cell|A1|value".
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

from openpyxl import load_workbook

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
X14 = "{http://schemas.microsoft.com/office/spreadsheetml/2009/9/main}"


def rels(z, part):
    path = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if path not in z.namelist():
        return {}
    return {r.get("Id"): posixpath.normpath(posixpath.join(posixpath.dirname(part), r.get("Target")))
            for r in ET.fromstring(z.read(path)).iter(REL + "Relationship")}


def corner(anchor, name):
    node = anchor.find(XDR + name)
    return [int(node.find(XDR + k).text) for k in ("col", "colOff", "row", "rowOff")]


def members(group, width, height, out):
    for child in group:
        if child.tag in (XDR + "sp", XDR + "grpSp", XDR + "cxnSp", XDR + "pic"):
            name = next(c.get("name", "") for c in child.iter() if c.tag == XDR + "cNvPr")
            xfrm = next(child.iter(A + "xfrm"))
            x, y = int(xfrm.find(A + "off").get("x")), int(xfrm.find(A + "off").get("y"))
            cx, cy = int(xfrm.find(A + "ext").get("cx")), int(xfrm.find(A + "ext").get("cy"))
            c1, d1 = divmod(x, width)
            r1, e1 = divmod(y, height)
            c2, d2 = divmod(x + cx, width)
            r2, e2 = divmod(y + cy, height)
            out.append("cells|%s|%d,%d,%d,%d|%d,%d,%d,%d" % (
                name, r1, round(e1 * 255 / height), c1, round(d1 * 1024 / width),
                r2, round(e2 * 255 / height), c2, round(d2 * 1024 / width)))
            if child.tag == XDR + "grpSp":
                members(child, width, height, out)


with zipfile.ZipFile(sys.argv[1]) as z:
    book = ET.fromstring(z.read("xl/workbook.xml"))
    book_rels = rels(z, "xl/workbook.xml")
    values = load_workbook(sys.argv[1])
    for sheet in book.iter(MAIN + "sheet"):
        part = book_rels[sheet.get(R + "id")]
        print("sheet|" + sheet.get("name"))
        sheet_rels = rels(z, part)
        xml = ET.fromstring(z.read(part))
        out = []
        for d in xml.iter(MAIN + "drawing"):
            drawing_part = sheet_rels[d.get(R + "id")]
            drawing = ET.fromstring(z.read(drawing_part))
            ids = {c.get("id"): c.get("name") for c in drawing.iter(XDR + "cNvPr")}
            for anchor in drawing:
                if anchor.tag != XDR + "twoCellAnchor":
                    continue
                shape = next(c for c in anchor if c.tag in (XDR + "sp", XDR + "grpSp", XDR + "cxnSp", XDR + "pic"))
                name = next(c.get("name", "") for c in shape.iter() if c.tag == XDR + "cNvPr")
                f, t = corner(anchor, "from"), corner(anchor, "to")
                out.append("anchor|%s|%d,%d|%d,%d" % (name, f[2], f[0], t[2], t[0]))
                if shape.tag == XDR + "grpSp":
                    xfrm = next(shape.iter(A + "xfrm"))
                    x, y = int(xfrm.find(A + "off").get("x")), int(xfrm.find(A + "off").get("y"))
                    cx, cy = int(xfrm.find(A + "ext").get("cx")), int(xfrm.find(A + "ext").get("cy"))
                    # Even columns and rows: the group's span over its cells gives their size.
                    width = round((cx - t[1] + f[1]) / (t[0] - f[0])) if t[0] > f[0] else 1
                    height = round((cy - t[3] + f[3]) / (t[2] - f[2])) if t[2] > f[2] else 1
                    # Positions are measured from the sheet's corner, so the group's offset must agree
                    # (but for the rounding of the sizes).
                    if abs(x - f[0] * width - f[1]) <= 100 and abs(y - f[2] * height - f[3]) <= 100:
                        members(shape, width, height, out)
            for cxn in drawing.iter(XDR + "cxnSp"):
                name = next(c.get("name", "") for c in cxn.iter(XDR + "cNvPr"))
                st, en = next(cxn.iter(A + "stCxn"), None), next(cxn.iter(A + "endCxn"), None)
                out.append("connector|%s|%s|%s" % (name, ids.get(st.get("id"), "?") if st is not None else "-",
                                                     ids.get(en.get("id"), "?") if en is not None else "-"))
            pictures = sum(1 for r in rels(z, drawing_part).values() if "/media/" in r)
            out.append("media|%d" % pictures)
        for target in sorted(sheet_rels.values()):
            if "/ctrlProps/" in target:
                c = ET.fromstring(z.read(target))
                out.append("control|%s|%s|%s|%s" % (c.get("objectType"), c.get("checked", ""), c.get("fmlaLink", ""),
                                                     c.get("fmlaRange", "")))
        for row in values[sheet.get("name")].iter_rows():
            for cell in row:
                if cell.value is not None:
                    out.append("cell|%s|%s" % (cell.coordinate, cell.value))
        for line in out:
            print(line)
