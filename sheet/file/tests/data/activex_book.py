# Writes an .xlsx with two ActiveX check boxes stored as Excel stores them, each with a controls
# entry in the sheet naming its shape (1025, 1026), xl/activeX/activeXN.xml relating its binary
# activeXN.bin, the control's picture and the VML placeholder shape that older readers draw, and
# after them a form check box (shape 1027) with its control-properties part. A1 holds "Pump".
import struct
import sys
import zipfile
import zlib


def png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x00\xff\xff\xff\x00\x00\x00"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
ANCHOR = ('<anchor moveWithCells="1"><from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
          '<xdr:rowOff>0</xdr:rowOff></from><to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
          '<xdr:rowOff>0</xdr:rowOff></to></anchor>')
CONTROLS, SHEET_RELS, VML = "<controls>", "", ""
ACTIVEX = {}
for n in (1, 2):
    control, picture = 2 * n, 2 * n + 1
    CONTROLS += ('<mc:AlternateContent><mc:Choice Requires="x14"><control shapeId="%d" r:id="rId%d" name="CheckBox%d">'
                 '<controlPr defaultSize="0" autoLine="0" linkedCell="B%d" r:id="rId%d">%s</controlPr></control>'
                 '</mc:Choice><mc:Fallback><control shapeId="%d" r:id="rId%d" name="CheckBox%d"/></mc:Fallback>'
                 '</mc:AlternateContent>' % (1024 + n, control, n, n, picture, ANCHOR % (n, n + 1), 1024 + n, control, n))
    SHEET_RELS += ('<Relationship Id="rId%d" Type="%s/control" Target="../activeX/activeX%d.xml"/>'
                   '<Relationship Id="rId%d" Type="%s/image" Target="../media/image1.png"/>' % (control, R, n, picture, R))
    VML += ('<v:shape id="CheckBox%d" o:spid="_x0000_s%d" type="#_x0000_t201" style="position:absolute;margin-left:48pt;'
            'margin-top:%dpt;width:96pt;height:15pt;z-index:%d" filled="f" stroked="f" o:insetmode="auto">'
            '<v:imagedata o:relid="rId1" o:title=""/><o:lock v:ext="edit" aspectratio="f"/><x:ClientData ObjectType="Pict">'
            '<x:SizeWithCells/><x:Anchor>1, 0, %d, 0, 3, 0, %d, 0</x:Anchor><x:CF>Pict</x:CF><x:AutoPict/><x:MapOCX/>'
            '</x:ClientData></v:shape>' % (n, 1024 + n, 15 * n, n, n, n + 1))
    ACTIVEX["xl/activeX/activeX%d.xml" % n] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<ax:ocx ax:classid="{8BD21D40-EC42-11CE-9E0D-00AA006002F3}" '
        'ax:persistence="persistStorage" r:id="rId1" xmlns:ax="http://schemas.microsoft.com/office/2006/activeX" '
        'xmlns:r="%s"/>' % R)
    ACTIVEX["xl/activeX/_rels/activeX%d.xml.rels" % n] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships '
        'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" '
        'Type="http://schemas.microsoft.com/office/2006/relationships/activeXControlBinary" Target="activeX%d.bin"/>'
        '</Relationships>' % n)
CONTROLS += ('<mc:AlternateContent><mc:Choice Requires="x14"><control shapeId="1027" r:id="rId6" name="Check Box 3">'
             '<controlPr defaultSize="0" autoFill="0" autoLine="0" autoPict="0">%s</controlPr></control></mc:Choice>'
             '</mc:AlternateContent></controls>' % (ANCHOR % (4, 5)))
SHEET_RELS += '<Relationship Id="rId6" Type="%s/ctrlProp" Target="../ctrlProps/ctrlProp1.xml"/>' % R
VML += ('<v:shape id="_x0000_s1027" type="#_x0000_t201" style="position:absolute;margin-left:48pt;margin-top:60pt;'
        'width:96pt;height:15pt;z-index:3" filled="f" stroked="f" o:insetmode="auto"><x:ClientData ObjectType="Checkbox">'
        '<x:SizeWithCells/><x:Anchor>1, 0, 4, 0, 3, 0, 5, 0</x:Anchor><x:Checked>1</x:Checked><x:FmlaLink>$C$1</x:FmlaLink>'
        '</x:ClientData></v:shape>')
ACTIVEX["xl/ctrlProps/ctrlProp1.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<formControlPr '
    'xmlns="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" objectType="CheckBox" checked="Checked" '
    'fmlaLink="$C$1"/>')
parts = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>
<Default Extension="png" ContentType="image/png"/>
<Default Extension="bin" ContentType="application/vnd.ms-office.activeX"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/activeX/activeX1.xml" ContentType="application/vnd.ms-office.activeX+xml"/>
<Override PartName="/xl/activeX/activeX2.xml" ContentType="application/vnd.ms-office.activeX+xml"/>
<Override PartName="/xl/ctrlProps/ctrlProp1.xml" ContentType="application/vnd.ms-excel.controlproperties+xml"/>
</Types>""",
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
 xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"
 xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
 xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Pump</t></is></c></row></sheetData>
<legacyDrawing r:id="rId1"/>
%s
</worksheet>""" % (R, CONTROLS),
    "xl/worksheets/_rels/sheet1.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/vmlDrawing" Target="../drawings/vmlDrawing1.vml"/>
%s</Relationships>""" % (R, SHEET_RELS),
    "xl/drawings/vmlDrawing1.vml": """<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">
<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>
<v:shapetype id="_x0000_t201" coordsize="21600,21600" o:spt="201" path="m,l,21600r21600,l21600,xe">
<v:stroke joinstyle="miter"/><v:path shadowok="f" o:extrusionok="f" strokeok="f" fillok="f" o:connecttype="rect"/>
<o:lock v:ext="edit" shapetype="t"/></v:shapetype>
%s</xml>""" % VML,
    "xl/drawings/_rels/vmlDrawing1.vml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/image" Target="../media/image1.png"/></Relationships>""" % R,
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in list(parts.items()) + list(ACTIVEX.items()):
        z.writestr(name, text)
    z.writestr("xl/media/image1.png", png())
    # The control's own state as its binary persistence: kept, never read.
    for n in (1, 2):
        z.writestr("xl/activeX/activeX%d.bin" % n, bytes(range(n, 256)) * 4)
