# Prints what the first sheet of an .xlsx holds in its drawing, as LibreOffice exported it: one
# "anchor|name|from row,col|to row,col" line per object in z-order, "text|..." for each object
# text, "media|n" for the number of pictures, "comment|cell|text" for each cell comment and
# "box|row,col|from row,col|to row,col" for the box of the comment at that cell.
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

from openpyxl import load_workbook

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"

with zipfile.ZipFile(sys.argv[1]) as z:
    names = sorted(n for n in z.namelist() if n.startswith("xl/drawings/drawing") and n.endswith(".xml"))
    media = [n for n in z.namelist() if n.startswith("xl/media/")]
    drawing = ET.fromstring(z.read(names[0])) if names else None
    vml = sorted(n for n in z.namelist() if re.match(r"xl/drawings/vmlDrawing\d+\.vml$", n))
    boxes = []
    for part in vml[:1]:
        text = z.read(part).decode("utf-8")
        for data in re.findall(r'<x:ClientData ObjectType="Note">(.*?)</x:ClientData>', text, re.S):
            a = [int(v) for v in re.search(r"<x:Anchor>(.*?)</x:Anchor>", data, re.S).group(1).split(",")]
            row = re.search(r"<x:Row>(\d+)</x:Row>", data).group(1)
            col = re.search(r"<x:Column>(\d+)</x:Column>", data).group(1)
            boxes.append(f"box|{row},{col}|{a[2]},{a[0]}|{a[6]},{a[4]}")
for anchor in drawing if drawing is not None else []:
    if anchor.tag not in (XDR + "twoCellAnchor", XDR + "oneCellAnchor"):
        continue
    name = next((c.get("name", "") for c in anchor.iter() if c.tag == XDR + "cNvPr"), "")
    corners = []
    for corner in ("from", "to"):
        node = anchor.find(XDR + corner)
        corners.append("-" if node is None else f"{node.find(XDR + 'row').text},{node.find(XDR + 'col').text}")
    print(f"anchor|{name}|{corners[0]}|{corners[1]}")
    for body in anchor.iter(XDR + "txBody"):
        print("text|" + "".join(t.text or "" for t in body.iter(A + "t")))
print(f"media|{len(media)}")
sheet = load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.comment:
            print(f"comment|{cell.coordinate}|{cell.comment.text}")
for box in sorted(boxes):
    print(box)
