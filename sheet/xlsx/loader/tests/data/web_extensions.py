#!/usr/bin/python3
"""A workbook with an Office web extension (an add-in's content frame), for the drawing tests.

make DIR       DIR/webextension.xlsx: an openpyxl book into whose sheet a drawing is put with one
               web extension frame (the extension part, with its own snapshot picture) and the
               fallback picture shown by readers that do not run add-ins
anchors FILE [N]
               per web extension frame of sheet N's drawing (default 1): its anchor element and
               edit-as rule, then from row and column, then to row and column (0-based)
dump FILE [N]  per drawing frame of sheet N (default 1) that refers to a web extension: the frame's
               name, the extension's store reference, the size of its snapshot picture and of the
               fallback picture
parts FILE     the web extension parts of the package, one line each
pictures FILE  per sheet whose drawing holds pictures: "sheetN" and the pictures' names in order
"""
import posixpath
import re
import struct
import sys
import zipfile
import zlib

WE = "http://schemas.microsoft.com/office/webextensions/webextension/2010/11"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def png(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def rels(entries):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.'
            'openxmlformats.org/package/2006/relationships">' +
            "".join('<Relationship Id="%s" Type="%s" Target="%s"/>' % e for e in entries) + "</Relationships>")


DRAWING = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:twoCellAnchor editAs="oneCell">'
    '<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff>'
    '</xdr:from><xdr:to><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>14</xdr:row><xdr:rowOff>0'
    '</xdr:rowOff></xdr:to><mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/'
    '2006"><mc:Choice xmlns:we="' + WE + '" Requires="we"><xdr:graphicFrame macro=""><xdr:nvGraphicFramePr>'
    '<xdr:cNvPr id="2" name="Plant map"/><xdr:cNvGraphicFramePr><a:graphicFrameLocks noGrp="1"/>'
    '</xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/>'
    '</xdr:xfrm><a:graphic><a:graphicData uri="' + WE + '"><we:webextensionref xmlns:r="' + REL + '" '
    'r:id="rId2"/></a:graphicData></a:graphic></xdr:graphicFrame></mc:Choice><mc:Fallback><xdr:pic>'
    '<xdr:nvPicPr><xdr:cNvPr id="2" name="Plant map"/><xdr:cNvPicPr><a:picLocks noGrp="1" noRot="1" '
    'noChangeAspect="1" noMove="1" noResize="1" noEditPoints="1" noAdjustHandles="1" noChangeArrowheads="1" '
    'noChangeShapeType="1"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r="' + REL + '" '
    'r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst="rect">'
    '<a:avLst/></a:prstGeom><a:noFill/></xdr:spPr></xdr:pic></mc:Fallback></mc:AlternateContent>'
    '<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>')

EXTENSION = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><we:webextension xmlns:we="' + WE + '" '
    'id="{52811C31-4593-43B8-A697-EB873422D156}"><we:reference id="wa104099688" version="1.3.0.0" '
    'store="en-US" storeType="OMEX"/><we:alternateReferences/><we:properties><we:property name="zoom" '
    'value="12"/></we:properties><we:bindings/><we:snapshot xmlns:r="' + REL + '" r:embed="rId1"/>'
    '</we:webextension>')


def make(folder):
    import openpyxl
    path = folder + "/webextension.xlsx"
    book = openpyxl.Workbook()
    book.active.title = "Plant"
    book.active["A1"] = "Map"
    book.save(path)
    with zipfile.ZipFile(path) as source:
        entries = {name: source.read(name) for name in source.namelist()}
    sheet = entries["xl/worksheets/sheet1.xml"].decode()
    sheet = sheet.replace("</worksheet>", '<drawing xmlns:r="%s" r:id="rId7"/></worksheet>' % REL)
    entries["xl/worksheets/sheet1.xml"] = sheet.encode()
    entries["xl/worksheets/_rels/sheet1.xml.rels"] = rels(
        [("rId7", REL + "/drawing", "../drawings/drawing1.xml")]).encode()
    entries["xl/drawings/drawing1.xml"] = DRAWING.encode()
    entries["xl/drawings/_rels/drawing1.xml.rels"] = rels(
        [("rId1", REL + "/image", "../media/image1.png"),
         ("rId2", "http://schemas.microsoft.com/office/2011/relationships/webextension",
          "../webextensions/webextension1.xml")]).encode()
    entries["xl/webextensions/webextension1.xml"] = EXTENSION.encode()
    entries["xl/webextensions/_rels/webextension1.xml.rels"] = rels(
        [("rId1", REL + "/image", "../media/image2.png")]).encode()
    entries["xl/media/image1.png"] = png(40, 30, (0, 112, 192))
    entries["xl/media/image2.png"] = png(20, 10, (255, 192, 0))
    types = entries["[Content_Types].xml"].decode()
    types = types.replace("</Types>", '<Default Extension="png" ContentType="image/png"/>'
                          '<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.'
                          'openxmlformats-officedocument.drawing+xml"/><Override PartName="/xl/webextensions/'
                          'webextension1.xml" ContentType="application/vnd.ms-office.webextension+xml"/></Types>')
    entries["[Content_Types].xml"] = types.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in entries.items():
            target.writestr(name, data)


def related(package, part):
    folder, name = posixpath.split(part)
    rels_name = posixpath.join(folder, "_rels", name + ".rels")
    if rels_name not in package.namelist():
        return {}
    xml = package.read(rels_name).decode("utf-8-sig")
    found = {}
    for attrs in re.findall(r"<Relationship ([^>]*)/?>", xml):
        values = dict(re.findall(r'(\w+)="([^"]*)"', attrs))
        target = values["Target"]
        found[values["Id"]] = target[1:] if target.startswith("/") else posixpath.normpath(
            posixpath.join(folder, target))
    return found


def dump(path, sheet=1):
    with zipfile.ZipFile(path) as package:
        sheet_rels = related(package, "xl/worksheets/sheet%d.xml" % sheet)
        for drawing in sorted(set(sheet_rels.values())):
            if "drawings/" not in drawing:
                continue
            xml = package.read(drawing).decode("utf-8-sig")
            links = related(package, drawing)
            for block in re.findall(r"<mc:AlternateContent.*?</mc:AlternateContent>", xml, re.S):
                ref = re.search(r'webextensionref[^>]*r:id="(\w+)"', block)
                if not ref:
                    continue
                name = re.search(r'cNvPr [^>]*name="([^"]*)"', block).group(1)
                extension = links[ref.group(1)]
                text = package.read(extension).decode("utf-8-sig")
                store = re.search(r'<we:reference id="([^"]*)"', text).group(1)
                snapshot = re.search(r'snapshot[^>]*r:embed="(\w+)"', text).group(1)
                snapshot_bytes = len(package.read(related(package, extension)[snapshot]))
                fallback = re.search(r'<mc:Fallback>.*?r:embed="(\w+)"', block, re.S).group(1)
                print("frame", name, store, snapshot_bytes, len(package.read(links[fallback])))


def frames(path, sheet):
    """The anchor blocks of a sheet's drawing that hold a web extension."""
    with zipfile.ZipFile(path) as package:
        for drawing in sorted(set(related(package, "xl/worksheets/sheet%d.xml" % sheet).values())):
            if "drawings/" not in drawing:
                continue
            xml = package.read(drawing).decode("utf-8-sig")
            for block in re.findall(r"<xdr:(?:twoCell|oneCell|absolute)Anchor.*?</xdr:(?:twoCell|oneCell|absolute)"
                                    r"Anchor>", xml, re.S):
                if "webextensionref" in block:
                    yield block


def anchors(path, sheet=1):
    def corner(block, name):
        found = re.search(r"<xdr:%s><xdr:col>(\d+)</xdr:col>.*?<xdr:row>(\d+)</xdr:row>" % name, block, re.S)
        return "%s,%s" % (found.group(2), found.group(1)) if found else None
    for block in frames(path, sheet):
        kind = re.match(r"<xdr:(\w+)", block).group(1)
        rule = re.match(r'<xdr:\w+ [^>]*editAs="(\w+)"', block)
        line = [kind + ("/" + rule.group(1) if rule else "")]
        line += [c for c in (corner(block, "from"), corner(block, "to")) if c]
        print(" ".join(line))


def parts(path):
    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            if name.startswith("xl/webextensions/") and name.endswith(".xml"):
                print(name)


def pictures(path):
    with zipfile.ZipFile(path) as package:
        sheets = sorted((int(m.group(1)), name) for name in package.namelist()
                        for m in [re.match(r"xl/worksheets/sheet(\d+)\.xml$", name)] if m)
        for number, name in sheets:
            names = []
            for drawing in sorted(set(related(package, name).values())):
                if "drawings/" in drawing and drawing.endswith(".xml"):
                    xml = package.read(drawing).decode("utf-8-sig")
                    for pic in re.findall(r"<xdr:pic>.*?</xdr:pic>", xml, re.S):
                        names.append(re.search(r'cNvPr [^>]*name="([^"]*)"', pic).group(1))
            if names:
                print(" ".join(["sheet%d" % number] + names))


if __name__ == "__main__":
    sheet = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2], sheet)
    elif sys.argv[1] == "anchors":
        anchors(sys.argv[2], sheet)
    elif sys.argv[1] == "parts":
        parts(sys.argv[2])
    elif sys.argv[1] == "pictures":
        pictures(sys.argv[2])
