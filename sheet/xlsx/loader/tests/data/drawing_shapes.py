"""What a spreadsheet package's first drawing part holds, one line per object element in document
order: its element name, its name attribute and the text of its runs joined; and what its theme
part holds: the twelve scheme colours, the fonts of both collections and the style lists.

    drawing_shapes.py dump book.xlsx
    drawing_shapes.py theme book.xlsx
    drawing_shapes.py textbox book.xlsx    (writes a book with xlsxwriter: one text box)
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


def theme(path):
    with zipfile.ZipFile(path) as book:
        root = ET.fromstring(book.read("xl/theme/theme1.xml"))
    scheme = root.find(".//" + A + "clrScheme")
    for slot in scheme:
        if slot.tag == A + "extLst":
            continue
        colour = slot[0]
        value = colour.get("val") or ""
        transforms = " ".join(t.tag.replace(A, "") + "=" + (t.get("val") or "") for t in colour)
        print("colour", slot.tag.replace(A, ""), colour.tag.replace(A, ""), value.upper(), transforms)
    for kind in ("majorFont", "minorFont"):
        collection = root.find(".//" + A + kind)
        for face in collection:
            print("font", kind, face.tag.replace(A, ""), face.get("script") or "", face.get("typeface"))
    for kind in ("fillStyleLst", "lnStyleLst", "effectStyleLst", "bgFillStyleLst"):
        styles = root.find(".//" + A + kind)
        print("styles", kind, " ".join(child.tag.replace(A, "") for child in styles))


def textbox(path):
    import xlsxwriter
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Boxes")
    sheet.insert_textbox("B2", "Line one\nLine two", {
        "width": 256, "height": 100, "object_position": 1,
        "font": {"bold": True, "size": 14, "color": "#C00000"},
        "fill": {"color": "#DDEBF7"}, "line": {"color": "#1F4E79", "width": 2},
        "align": {"vertical": "middle", "horizontal": "center"}})
    book.close()


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "theme":
        theme(sys.argv[2])
    elif sys.argv[1] == "textbox":
        textbox(sys.argv[2])
