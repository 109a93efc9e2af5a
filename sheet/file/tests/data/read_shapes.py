# Prints the shapes of each sheet of an .xlsx as LibreOffice exported them, in drawing order, a
# group's members after it with one ">" more: "SHEET shape
# NAME|GEOMETRY|TEXT|LINK|DESCRIPTION|ANCHOR|SHADOW|ADJUSTS|FILL" (the preset geometry or "custom",
# the click hyperlink's target, the text body's anchor, "shadow" for an outer shadow, the preset's
# adjust values as "name=formula" joined by ",", the solid fill's RGB), "SHEET group NAME" and
# "SHEET connector NAME". The connections come from LibreOffice's flat ODF file of the same book
# (its .xlsx names shapes that are not there): "SHEET joins NAME|START|END|WHERE", the names of
# the joined shapes ("-" for a loose end) and "together" when the connector and both shapes lie
# in one top-level group, else "apart".
# Usage: read_shapes.py BOOK.xlsx BOOK.fods
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def rels(z, part):
    path = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if path not in z.namelist():
        return {}
    out = {}
    for r in ET.fromstring(z.read(path)).iter(REL + "Relationship"):
        target = r.get("Target")
        if r.get("TargetMode") != "External":
            target = posixpath.normpath(posixpath.join(posixpath.dirname(part), target))
        out[r.get("Id")] = target
    return out


def shapes(node, depth, links, sheet, out):
    for child in node:
        if child.tag not in (XDR + "sp", XDR + "grpSp", XDR + "cxnSp", XDR + "pic"):
            continue
        pr = next(child.iter(XDR + "cNvPr"))
        name = ">" * depth + pr.get("name", "")
        if child.tag == XDR + "cxnSp":
            out.append("%s connector %s" % (sheet, name))
        elif child.tag == XDR + "grpSp":
            out.append("%s group %s" % (sheet, name))
            shapes(child, depth + 1, links, sheet, out)
        else:
            geometry = next(child.iter(A + "prstGeom"), None)
            kind = geometry.get("prst") if geometry is not None else "custom"
            text = " ".join("".join(t.text or "" for t in p.iter(A + "t")) for p in child.iter(A + "p")).strip()
            link = pr.find(A + "hlinkClick")
            target = links.get(link.get(R + "id"), "?") if link is not None else ""
            body = next(child.iter(A + "bodyPr"), None)
            shadow = "shadow" if next(child.iter(A + "outerShdw"), None) is not None else ""
            adjusts = ",".join("%s=%s" % (g.get("name"), g.get("fmla")) for g in child.iter(A + "gd"))
            sp_pr = child.find(XDR + "spPr")
            fill = sp_pr.find(A + "solidFill/" + A + "srgbClr") if sp_pr is not None else None
            out.append("%s shape %s|%s|%s|%s|%s|%s|%s|%s|%s" % (sheet, name, kind, text, target, pr.get("descr", ""),
                                                              body.get("anchor", "") if body is not None else "",
                                                              shadow, adjusts, fill.get("val") if fill is not None else ""))


with zipfile.ZipFile(sys.argv[1]) as z:
    book_rels = rels(z, "xl/workbook.xml")
    out = []
    for sheet in ET.fromstring(z.read("xl/workbook.xml")).iter(MAIN + "sheet"):
        part = book_rels[sheet.get(R + "id")]
        sheet_rels = rels(z, part)
        for d in ET.fromstring(z.read(part)).iter(MAIN + "drawing"):
            drawing_part = sheet_rels[d.get(R + "id")]
            drawing = ET.fromstring(z.read(drawing_part))
            for anchor in drawing:
                shapes(anchor, 0, rels(z, drawing_part), sheet.get("name"), out)

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
ODF_XML = "{http://www.w3.org/XML/1998/namespace}"
root = ET.parse(sys.argv[2]).getroot()
parents = {child: node for node in root.iter() for child in node}


def top(node):
    while parents.get(node) is not None and parents[node].tag == DRAW + "g":
        node = parents[node]
    return node


for table in root.iter(TABLE + "table"):
    named = {}
    for node in table.iter():
        key = node.get(DRAW + "id") or node.get(ODF_XML + "id")
        if key:
            named[key] = node
    for c in table.iter(DRAW + "connector"):
        ends = [named.get(c.get(DRAW + k)) for k in ("start-shape", "end-shape")]
        where = "together" if all(e is not None and top(e) is top(c) for e in ends) else "apart"
        out.append("%s joins %s|%s|%s|%s" % (table.get(TABLE + "name"), c.get(DRAW + "name"),
                                             *[e.get(DRAW + "name") if e is not None else "-" for e in ends], where))
print("\n".join(out))
