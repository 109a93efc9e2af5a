"""Books for the saved drawings and styles: pictures and a text box with links (xlsxwriter), a
table with column formats, a conditional format and a table style of the workbook's own
(xlsxwriter, the style added to its styles part), fonts and runs that name no size (openpyxl, a
run added to an inline string), two level lines (openpyxl, with a drawing part added) and a
note sized by its style alone (openpyxl)."""
import os
import re
import struct
import sys
import zipfile
import zlib

import openpyxl
import openpyxl.comments
import xlsxwriter
from openpyxl.styles import Font

folder = sys.argv[1]


def png(path):
    raw = b''.join(b'\x00' + b'\xff\x00\x00' * 4 for _ in range(4))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def rewrite(path, change):
    """Rewrites the package with change(name, data) giving each part's new bytes (None drops it)
    and change(None, None) giving extra parts as (name, data) pairs."""
    with zipfile.ZipFile(path) as z:
        parts = [(n, z.read(n)) for n in z.namelist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            data = change(name, data)
            if data is not None:
                z.writestr(name, data)
        for name, data in change(None, None) or []:
            z.writestr(name, data)


# Links on two pictures and a text box.
picture = os.path.join(folder, 'red.png')
png(picture)
book = xlsxwriter.Workbook(os.path.join(folder, 'links.xlsx'))
sheet = book.add_worksheet('Sheet1')
book.add_worksheet('Sheet2')
sheet.insert_image('B2', picture, {'url': 'https://example.com/pump', 'tip': 'Pump'})
sheet.insert_image('E2', picture, {'url': 'internal:Sheet2!A1'})
sheet.insert_textbox('B8', 'Go', {'url': 'https://example.com/box'})
book.close()

# A table whose columns and header row name formats of the styles part, beside a conditional
# format, with a table style of the workbook's own.
path = os.path.join(folder, 'tables.xlsx')
book = xlsxwriter.Workbook(path)
sheet = book.add_worksheet('Data')
red = book.add_format({'font_color': '#9C0006', 'bg_color': '#FFC7CE'})
money = book.add_format({'num_format': '0.00', 'bold': True})
green = book.add_format({'bg_color': '#C6EFCE'})
sheet.add_table('B2:D5', {'name': 'Flows', 'data': [[1, 2, 3], [4, 5, 6], [7, 8, 9]],
                          'columns': [{'header': 'Pump'}, {'header': 'Rate', 'format': money},
                                      {'header': 'Level', 'format': green}]})
sheet.conditional_format('F2:F9', {'type': 'cell', 'criteria': '>', 'value': 5, 'format': red})
for row in range(1, 9):
    sheet.write(row, 5, row)
book.close()


def own_style(name, data):
    if name is None:
        return None
    if name == 'xl/styles.xml':
        text = data.decode()
        dxfs = re.search(r'<dxfs count="(\d+)">(.*?)</dxfs>', text, re.S)
        count = int(dxfs.group(1))
        extra = ('<dxf><font><b/><color rgb="FFFFFFFF"/></font><fill><patternFill><bgColor rgb="FF1F4E78"/>'
                 '</patternFill></fill></dxf><dxf><border><left style="thin"><color rgb="FF000000"/></left>'
                 '<right style="thin"><color rgb="FF000000"/></right></border></dxf>')
        text = text.replace(dxfs.group(0), '<dxfs count="%d">%s%s</dxfs>' % (count + 2, dxfs.group(2), extra))
        styles = ('<tableStyles count="1" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16">'
                  '<tableStyle name="MyStyle" pivot="0" count="2"><tableStyleElement type="wholeTable" dxfId="%d"/>'
                  '<tableStyleElement type="headerRow" dxfId="%d"/></tableStyle></tableStyles>' % (count + 1, count))
        text = re.sub(r'<tableStyles[^>]*/>|<tableStyles.*?</tableStyles>', '', text, flags=re.S)
        return text.replace('</dxfs>', '</dxfs>' + styles, 1).encode()
    if name == 'xl/tables/table1.xml':
        text = data.decode().replace('<tableStyleInfo name="TableStyleMedium9"', '<tableStyleInfo name="MyStyle"')
        return text.replace(' ref="B2:D5"', ' ref="B2:D5" headerRowDxfId="%d"' % header, 1).encode()
    return data


# The header row names the first format added, which stands at the old count.
with zipfile.ZipFile(path) as z:
    header = int(re.search(r'<dxfs count="(\d+)"', z.read('xl/styles.xml').decode()).group(1))
rewrite(path, own_style)

# A font without a size, and a run naming neither font nor size.
path = os.path.join(folder, 'fonts.xlsx')
book = openpyxl.Workbook()
sheet = book.active
sheet['A1'] = 'plain'
sheet['A2'] = 'bold'
sheet['A2'].font = Font(bold=True)
sheet['A3'] = 'RUNS'
book.save(path)


def add_runs(name, data):
    if name == 'xl/worksheets/sheet1.xml':
        return data.replace(b'<is><t>RUNS</t></is>', b'<is><r><t>run </t></r><r><rPr><b/></rPr><t>bold</t></r></is>')
    return None if name is None else data


rewrite(path, add_runs)

# Two level lines: connectors in a one-cell and an absolute anchor, both of no height.
path = os.path.join(folder, 'lines.xlsx')
book = openpyxl.Workbook()
book.active['A1'] = 'lines'
book.save(path)
XDR = ('xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
       'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"')


def line(kind, id):
    return ('<xdr:cxnSp macro=""><xdr:nvCxnSpPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr>'
            '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1905000" cy="0"/></a:xfrm>'
            '<a:prstGeom prst="line"><a:avLst/></a:prstGeom><a:ln w="19050"><a:solidFill><a:srgbClr val="FF0000"/>'
            '</a:solidFill></a:ln></xdr:spPr></xdr:cxnSp><xdr:clientData/>' % (id, kind))


drawing = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><xdr:wsDr %s>'
           '<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>'
           '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="1905000" cy="0"/>%s</xdr:oneCellAnchor>'
           '<xdr:absoluteAnchor><xdr:pos x="609600" y="1524000"/><xdr:ext cx="1905000" cy="0"/>%s'
           '</xdr:absoluteAnchor></xdr:wsDr>') % (XDR, line('One cell line', 2), line('Absolute line', 3))


def add_drawing(name, data):
    if name is None:
        return [('xl/drawings/drawing1.xml', drawing),
                ('xl/worksheets/_rels/sheet1.xml.rels',
                 '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships '
                 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" '
                 'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" '
                 'Target="../drawings/drawing1.xml"/></Relationships>')]
    if name == '[Content_Types].xml':
        return data.replace(b'</Types>', b'<Override PartName="/xl/drawings/drawing1.xml" ContentType="'
                            b'application/vnd.openxmlformats-officedocument.drawing+xml"/></Types>')
    if name == 'xl/worksheets/sheet1.xml':
        text = data.decode()
        if 'xmlns:r=' not in text:
            text = text.replace('<worksheet ', '<worksheet xmlns:r="http://schemas.openxmlformats.org/'
                                'officeDocument/2006/relationships" ', 1)
        return text.replace('</worksheet>', '<drawing r:id="rId1"/></worksheet>').encode()
    return data


rewrite(path, add_drawing)

# A note whose box has only the size of its style, 300 by 150 pixels.
path = os.path.join(folder, 'note.xlsx')
book = openpyxl.Workbook()
book.active['B2'] = 'pump'
book.active['B2'].comment = openpyxl.comments.Comment('Check the seal', 'Operator', height=150, width=300)
book.save(path)
