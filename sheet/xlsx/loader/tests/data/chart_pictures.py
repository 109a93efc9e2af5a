#!/usr/bin/python3
"""A worksheet chart whose user shapes hold a picture, for the chart picture tests.

make DIR [plain]
               DIR/picture.xlsx (python3-xlsxwriter): sheet "Data" with a column chart of
               Data!B2:B5, into whose chart part a user-shapes part is put: a picture (a 6 x 4
               PNG of red and blue halves, DIR/logo.png) by two corners and a text box by a
               corner and a size; plain leaves the chart without user shapes
dump FILE      the sheets with their chart count (openpyxl), then one line per user shape of
               each user-shapes part: its kind, corners, name, and for a picture the content
               type and MD5 of the image part its relationship names, or the text of a shape
"""
import hashlib
import posixpath
import re
import struct
import sys
import zipfile
import zlib

CDR = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
USER_SHAPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<c:userShapes xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
    '<cdr:relSizeAnchor xmlns:cdr="' + CDR + '"><cdr:from><cdr:x>0.6</cdr:x><cdr:y>0.1</cdr:y></cdr:from>'
    '<cdr:to><cdr:x>0.9</cdr:x><cdr:y>0.4</cdr:y></cdr:to><cdr:pic><cdr:nvPicPr>'
    '<cdr:cNvPr id="2" name="Logo" descr="Company logo"/><cdr:cNvPicPr><a:picLocks noChangeAspect="1"/>'
    '</cdr:cNvPicPr></cdr:nvPicPr><cdr:blipFill><a:blip xmlns:r="' + REL + '" r:embed="rId1"/>'
    '<a:stretch><a:fillRect/></a:stretch></cdr:blipFill><cdr:spPr><a:xfrm><a:off x="0" y="0"/>'
    '<a:ext cx="0" cy="0"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></cdr:spPr></cdr:pic>'
    '</cdr:relSizeAnchor>'
    '<cdr:absSizeAnchor xmlns:cdr="' + CDR + '"><cdr:from><cdr:x>0.15</cdr:x><cdr:y>0.15</cdr:y></cdr:from>'
    '<cdr:ext cx="1905000" cy="381000"/><cdr:sp macro="" textlink=""><cdr:nvSpPr><cdr:cNvPr id="3" name="Note"/>'
    '<cdr:cNvSpPr txBox="1"/></cdr:nvSpPr><cdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
    '<a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill></cdr:spPr><cdr:txBody><a:bodyPr/><a:lstStyle/>'
    '<a:p><a:r><a:rPr lang="en-US" sz="1200"/><a:t>Logo beside</a:t></a:r></a:p></cdr:txBody></cdr:sp>'
    '</cdr:absSizeAnchor></c:userShapes>')


def png(width, height):
    """Left half red, right half blue."""
    rows = b""
    for _ in range(height):
        rows += b"\0" + b"".join(b"\xff\0\0" if x < width // 2 else b"\0\0\xff" for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def make(folder, plain):
    import xlsxwriter
    path = folder + "/picture.xlsx"
    book = xlsxwriter.Workbook(path)
    data = book.add_worksheet("Data")
    data.write_row(0, 0, ["Month", "North"])
    for i, row in enumerate([["Jan", 10], ["Feb", 12], ["Mar", 19], ["Apr", 14]]):
        data.write_row(i + 1, 0, row)
    chart = book.add_chart({"type": "column"})
    chart.add_series({"name": "=Data!$B$1", "categories": "=Data!$A$2:$A$5", "values": "=Data!$B$2:$B$5"})
    chart.set_title({"name": "Sales"})
    data.insert_chart("A7", chart)
    book.close()
    image = png(6, 4)
    with open(folder + "/logo.png", "wb") as f:
        f.write(image)
    if plain:
        return
    with zipfile.ZipFile(path) as source:
        entries = {name: source.read(name) for name in source.namelist()}
    chart_xml = entries["xl/charts/chart1.xml"].decode()
    if 'xmlns:r=' not in chart_xml:
        chart_xml = chart_xml.replace("<c:chartSpace ", '<c:chartSpace xmlns:r="' + REL + '" ', 1)
    chart_xml = chart_xml.replace("</c:chartSpace>", '<c:userShapes r:id="rId9"/></c:chartSpace>')
    entries["xl/charts/chart1.xml"] = chart_xml.encode()
    head = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.'
            'openxmlformats.org/package/2006/relationships">')
    entries["xl/charts/_rels/chart1.xml.rels"] = (
        head + '<Relationship Id="rId9" Type="' + REL + '/chartUserShapes" Target="../drawings/drawing9.xml"/>'
        '</Relationships>').encode()
    entries["xl/drawings/drawing9.xml"] = USER_SHAPES.encode()
    entries["xl/drawings/_rels/drawing9.xml.rels"] = (
        head + '<Relationship Id="rId1" Type="' + REL + '/image" Target="../media/logo9.png"/></Relationships>').encode()
    entries["xl/media/logo9.png"] = image
    types = entries["[Content_Types].xml"].decode()
    extra = ('<Override PartName="/xl/drawings/drawing9.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.drawingml.chartshapes+xml"/>')
    if 'Extension="png"' not in types:
        extra += '<Default Extension="png" ContentType="image/png"/>'
    entries["[Content_Types].xml"] = types.replace("</Types>", extra + "</Types>").encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in entries.items():
            target.writestr(name, data)


def content_type(package, part):
    types = package.read("[Content_Types].xml").decode("utf-8-sig")
    override = re.search(r'PartName="/' + re.escape(part) + r'" ContentType="([^"]+)"', types)
    if override:
        return override.group(1)
    extension = part.rsplit(".", 1)[-1]
    default = re.search(r'Extension="' + re.escape(extension) + r'" ContentType="([^"]+)"', types, re.I)
    return default.group(1) if default else "-"


def dump(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print("sheet", sheet.title, len(sheet._charts))
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        for name in sorted(names):
            if not re.match(r"xl/drawings/\w+\.xml$", name):
                continue
            xml = package.read(name).decode("utf-8-sig")
            if "userShapes" not in xml:
                continue
            rels_name = posixpath.join(posixpath.dirname(name), "_rels", posixpath.basename(name) + ".rels")
            rels = package.read(rels_name).decode("utf-8-sig") if rels_name in names else ""
            targets = dict((i, t) for t, i in re.findall(r'<Relationship [^>]*?Target="([^"]+)"[^>]*?Id="([^"]+)"',
                                                          rels))
            targets.update(re.findall(r'<Relationship [^>]*?Id="([^"]+)"[^>]*?Target="([^"]+)"', rels))
            for kind, body in re.findall(r"<cdr:(rel|abs)SizeAnchor[^>]*>(.*?)</cdr:(?:rel|abs)SizeAnchor>", xml,
                                         re.S):
                corners = " ".join(v for _, v in re.findall(r"<cdr:([xy])>([^<]*)</cdr:", body))
                shape_name = re.search(r'<cdr:cNvPr [^>]*name="([^"]*)"', body)
                line = ["shape", kind, corners, shape_name.group(1) if shape_name else "-"]
                embed = re.search(r'<a:blip [^>]*r:embed="([^"]+)"', body)
                if embed:
                    target = targets.get(embed.group(1))
                    part = posixpath.normpath(posixpath.join(posixpath.dirname(name), target)) if target else None
                    if part in names:
                        line += ["picture", content_type(package, part),
                                 hashlib.md5(package.read(part)).hexdigest()]
                    else:
                        line += ["picture", "missing", str(target)]
                else:
                    text = re.search(r"<a:t>([^<]*)</a:t>", body)
                    line += ["text", text.group(1) if text else "-"]
                print(" ".join(line))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3:] == ["plain"])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
