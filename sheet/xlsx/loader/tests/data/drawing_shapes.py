"""What a spreadsheet package's first drawing part holds, one line per object element in document
order: its element name, its name attribute and the text of its runs joined.

    drawing_shapes.py dump book.xlsx
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def dump(path):
    with zipfile.ZipFile(path) as book:
        names = sorted(n for n in book.namelist() if n.startswith("xl/drawings/drawing") and n.endswith(".xml"))
        if not names:
            return
        root = ET.fromstring(book.read(names[0]))
    for element in root.iter():
        kind = element.tag.replace(XDR, "")
        if kind not in ("sp", "cxnSp", "grpSp", "pic"):
            continue
        props = element.find(".//" + XDR + "cNvPr")
        text = "".join(t.text or "" for t in element.iter(A + "t")) if kind == "sp" else ""
        print(kind, props.get("name") if props is not None else "", text)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
