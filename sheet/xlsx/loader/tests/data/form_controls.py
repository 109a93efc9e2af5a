"""The form controls of a workbook as a peer sees them, one line each, sorted.

    form_controls.py lo book.fods        LibreOffice's flat file: name|kind|linked cell|list source
                                         (the shape's name, else its form control's)
                                         (the kind is the last word of the control's implementation)
    form_controls.py effects book.fods   LibreOffice's flat file: name|3d or flat of each check box
                                         and option button (no visual effect: the 3-D default)
    form_controls.py openpyxl book.xlsx  openpyxl's reading (which keeps a legacy drawing only with
                                         keep_vba), saved by it again: the kind and cell link of each
                                         VML shape its copy keeps
    form_controls.py button book.xlsx    writes a book with xlsxwriter: a button that runs a macro
                                         and a comment, both in the sheet's legacy drawing
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "form": "urn:oasis:names:tc:opendocument:xmlns:form:1.0",
    "xml": "http://www.w3.org/XML/1998/namespace",
}


def attr(node, prefix, name):
    return node.get("{%s}%s" % (NS[prefix], name), "")


def lo(path):
    lines = []
    for table in ET.parse(path).getroot().iter("{%s}table" % NS["table"]):
        controls = {}
        for form in table.iter("{%s}form" % NS["form"]):
            for c in form:
                kind = attr(c, "form", "control-implementation").rsplit(".", 1)[-1]
                key = attr(c, "form", "id") or attr(c, "xml", "id")
                controls[key] = (kind, attr(c, "form", "linked-cell"), attr(c, "form", "source-cell-range"),
                                 attr(c, "form", "name"))
        for c in table.iter("{%s}control" % NS["draw"]):
            kind, link, source, name = controls.get(attr(c, "draw", "control"), ("?", "", "", ""))
            # A shape read from a package names only its form control.
            lines.append("%s|%s|%s|%s" % (attr(c, "draw", "name") or name, kind, link, source))
    print("\n".join(sorted(lines)))


def effects(path):
    lines = []
    for table in ET.parse(path).getroot().iter("{%s}table" % NS["table"]):
        for form in table.iter("{%s}form" % NS["form"]):
            for c in form:
                if c.tag in ("{%s}checkbox" % NS["form"], "{%s}radio" % NS["form"]):
                    lines.append("%s|%s" % (attr(c, "form", "name") or attr(c, "form", "label"),
                                            attr(c, "form", "visual-effect") or "3d"))
    print("\n".join(sorted(lines)))


def openpyxl_copy(path):
    import openpyxl
    book = openpyxl.load_workbook(path, keep_vba=True)
    copy = path + ".openpyxl.xlsx"
    book.save(copy)
    lines = []
    with zipfile.ZipFile(copy) as z:
        for name in sorted(n for n in z.namelist() if n.endswith(".vml")):
            root = ET.fromstring(z.read(name))
            for shape in root.iter("{urn:schemas-microsoft-com:vml}shape"):
                data = shape.find("{urn:schemas-microsoft-com:office:excel}ClientData")
                if data is None:
                    continue
                link = data.find("{urn:schemas-microsoft-com:office:excel}FmlaLink")
                lines.append("%s|%s" % (data.get("ObjectType"), link.text if link is not None else ""))
    print("\n".join(sorted(lines)))


def button(path):
    import xlsxwriter
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Buttons")
    sheet.insert_button("B2", {"macro": "say_hello", "caption": "Press Me", "width": 80, "height": 30})
    sheet.write_comment("D4", "a note")
    book.close()


if __name__ == "__main__":
    {"lo": lo, "effects": effects, "openpyxl": openpyxl_copy, "button": button}[sys.argv[1]](sys.argv[2])
