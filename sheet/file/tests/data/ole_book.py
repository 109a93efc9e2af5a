# Writes an .xlsx with three embedded objects stored as Excel stores them: a packaged file shown as
# an icon (shape 1025, xl/embeddings/oleObject1.bin related as an OLE object), a document embedded
# as a package that loads at once (shape 1026, xl/embeddings/Document1.docx) and a DDE link that
# holds no data (shape 1027), each with its picture, its anchor and the VML placeholder shape that
# older readers draw. A1 holds "Pump".
import struct
import sys
import zipfile
import zlib


def png(red):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x00" + bytes([red, 0, 0]) + b"\x00\x00\xff"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
ANCHOR = ('<anchor moveWithCells="1"><from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
          '<xdr:rowOff>0</xdr:rowOff></from><to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
          '<xdr:rowOff>0</xdr:rowOff></to></anchor>')
OBJECTS = [
    # shape, attributes, relationship type, target, content type, whether the picture sizes itself
    (1025, 'progId="Package" dvAspect="DVASPECT_ICON"', R + "/oleObject", "oleObject1.bin",
     "application/vnd.openxmlformats-officedocument.oleObject", True),
    (1026, 'progId="Word.Document.12" autoLoad="1"', R + "/package", "Document1.docx",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document", False),
    # A link to another program's data holds none of its own.
    (1027, 'progId="Excel.Sheet.8" link="[1]!\'!Data\'" oleUpdate="OLEUPDATE_ALWAYS"', None, None, None, True),
]
ENTRIES, SHEET_RELS, VML, OVERRIDES = "", "", "", ""
for n, (shape, attributes, kind, target, content, autoPict) in enumerate(OBJECTS, 1):
    data, picture = 2 * n, 2 * n + 1
    own = ' r:id="rId%d"' % data if kind else ""
    ENTRIES += ('<mc:AlternateContent xmlns:mc="%s"><mc:Choice Requires="x14"><oleObject %s shapeId="%d"%s>'
                '<objectPr defaultSize="0"%s%s r:id="rId%d">%s</objectPr></oleObject></mc:Choice>'
                '<mc:Fallback><oleObject %s shapeId="%d"%s/></mc:Fallback></mc:AlternateContent>'
                % (MC, attributes, shape, own, "" if autoPict else ' autoPict="0"', "" if kind else ' dde="1"',
                   picture, ANCHOR % (2 * n, 2 * n + 2), attributes, shape, own))
    if kind:
        SHEET_RELS += '<Relationship Id="rId%d" Type="%s" Target="../embeddings/%s"/>' % (data, kind, target)
        OVERRIDES += '<Override PartName="/xl/embeddings/%s" ContentType="%s"/>' % (target, content)
    SHEET_RELS += '<Relationship Id="rId%d" Type="%s/image" Target="../media/image%d.png"/>' % (picture, R, n)
    VML += ('<v:shape id="Object_%d" o:spid="_x0000_s%d" type="#_x0000_t75" style="position:absolute;margin-left:48pt;'
            'margin-top:%dpt;width:96pt;height:30pt;z-index:%d"><v:imagedata o:relid="rId%d" o:title=""/>'
            '<x:ClientData ObjectType="Pict"><x:SizeWithCells/><x:Anchor>1, 0, %d, 0, 3, 0, %d, 0</x:Anchor>'
            '<x:CF>Pict</x:CF>%s</x:ClientData></v:shape>'
            % (n, shape, 30 * n, n, n, 2 * n, 2 * n + 2, "<x:AutoPict/>" if autoPict else ""))
parts = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
%s</Types>""" % OVERRIDES,
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>""" % R,
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s">
<sheets><sheet name="Panel" sheetId="1" r:id="rId1"/></sheets></workbook>""" % R,
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/></Relationships>""" % (R, R),
    "xl/styles.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>""",
    "xl/worksheets/sheet1.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s"
 xmlns:mc="%s" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
 xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Pump</t></is></c></row></sheetData>
<legacyDrawing r:id="rId1"/>
<mc:AlternateContent><mc:Choice Requires="x14"><oleObjects>%s</oleObjects></mc:Choice></mc:AlternateContent>
</worksheet>""" % (R, MC, ENTRIES),
    "xl/worksheets/_rels/sheet1.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/vmlDrawing" Target="../drawings/vmlDrawing1.vml"/>
%s</Relationships>""" % (R, SHEET_RELS),
    "xl/drawings/vmlDrawing1.vml": """<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">
<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>
<v:shapetype id="_x0000_t75" coordsize="21600,21600" o:spt="75" o:preferrelative="t" path="m@4@5l@4@11@9@11@9@5xe" filled="f" stroked="f">
<v:stroke joinstyle="miter"/><v:path o:extrusionok="f" gradientshapeok="t" o:connecttype="rect"/>
<o:lock v:ext="edit" aspectratio="t"/></v:shapetype>
%s</xml>""" % VML,
    "xl/drawings/_rels/vmlDrawing1.vml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/image" Target="../media/image1.png"/>
<Relationship Id="rId2" Type="%s/image" Target="../media/image2.png"/>
<Relationship Id="rId3" Type="%s/image" Target="../media/image3.png"/></Relationships>""" % (R, R, R),
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
    for n in (1, 2, 3):
        z.writestr("xl/media/image%d.png" % n, png(80 * n))
    # The objects' own data: kept, never read.
    z.writestr("xl/embeddings/oleObject1.bin", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(range(256)) * 4)
    z.writestr("xl/embeddings/Document1.docx", b"PK\x03\x04" + bytes(range(255, 0, -1)) * 4)
