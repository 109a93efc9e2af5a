# Prints where the objects of an .xlsx sit, sorted, with 0-based columns and rows as the file
# keeps them: "SHEET picture COL,ROW-COL,ROW" for each picture as openpyxl reads it, and
# "DRAWING NAME COL,ROW-COL,ROW" for every anchored object of each drawing part (pictures, shapes
# and groups, which openpyxl does not read). A one-cell anchor has no second corner.
import sys
import xml.etree.ElementTree as ET
import zipfile

from openpyxl import load_workbook

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"


def corner(marker):
    return "%d,%d" % (marker.col, marker.row)


lines = []
for sheet in load_workbook(sys.argv[1]).worksheets:
    for image in sheet._images:
        a = image.anchor
        end = "-" + corner(a.to) if getattr(a, "to", None) is not None else ""
        lines.append("%s picture %s%s" % (sheet.title, corner(a._from), end))

with zipfile.ZipFile(sys.argv[1]) as package:
    for part in package.namelist():
        if not (part.startswith("xl/drawings/drawing") and part.endswith(".xml")):
            continue
        root = ET.fromstring(package.read(part))
        for anchor in root:
            name = next((n.get("name") for n in anchor.iter(XDR + "cNvPr")), "?")
            ends = []
            for tag in ("from", "to"):
                m = anchor.find(XDR + tag)
                if m is not None:
                    ends.append("%s,%s" % (m.find(XDR + "col").text, m.find(XDR + "row").text))
            lines.append("%s %s %s" % (part.rsplit("/", 1)[-1], name, "-".join(ends)))
print("\n".join(sorted(lines)))
