# Prints the drawing objects of each sheet of a flat ODF file as LibreOffice wrote it, sorted:
# "SHEET control NAME|KIND|LINKED CELL" for form controls (the kind is the last word of the
# control's implementation; a label adds "|TEXT") and "SHEET shape NAME|TEXT" for shapes and text
# boxes.
import sys
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "form": "urn:oasis:names:tc:opendocument:xmlns:form:1.0",
    "xml": "http://www.w3.org/XML/1998/namespace",
}


def attr(node, prefix, name):
    return node.get("{%s}%s" % (NS[prefix], name), "")


lines = []
for table in ET.parse(sys.argv[1]).getroot().iter("{%s}table" % NS["table"]):
    sheet = attr(table, "table", "name")
    controls = {}
    for form in table.iter("{%s}form" % NS["form"]):
        for c in form:
            kind = attr(c, "form", "control-implementation").rsplit(".", 1)[-1]
            link = attr(c, "form", "linked-cell")
            if kind == "FixedText":
                link += "|" + attr(c, "form", "label")
            controls[attr(c, "form", "id") or attr(c, "xml", "id")] = (kind, link)
    for c in table.iter("{%s}control" % NS["draw"]):
        kind, link = controls.get(attr(c, "draw", "control"), ("?", ""))
        lines.append("%s control %s|%s|%s" % (sheet, attr(c, "draw", "name"), kind, link))
    for tag in ("custom-shape", "frame", "rect"):
        for s in table.iter("{%s}%s" % (NS["draw"], tag)):
            text = " ".join("".join(p.itertext()) for p in s.iter("{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p"))
            lines.append("%s shape %s|%s" % (sheet, attr(s, "draw", "name"), text))
print("\n".join(sorted(lines)))
