# The peer workbook of the loader readers' tests: openpyxl writes styles, conditional formats,
# validations, comments and document properties; a custom XML item and an external link with
# cached values are added to the package as Excel writes them. Usage: make_peer_book.py OUT.xlsx
import sys, zipfile, openpyxl
from openpyxl.styles import Font, PatternFill, Border, Side, Alignment, Protection, NamedStyle
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, DataBarRule, IconSetRule, Rule, FormulaRule
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.comments import Comment

path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
for r in range(1, 11):
    ws.cell(r, 1, r * 1.5)
ws['B1'] = 'bold'; ws['B1'].font = Font(name='Arial', size=14, bold=True, italic=True, color='FF0000FF')
ws['B2'] = 'fill'; ws['B2'].fill = PatternFill('solid', fgColor='FFFFFF00')
ws['B3'] = 'border'; ws['B3'].border = Border(left=Side('thick', color='FF00FF00'), bottom=Side('dashed'))
ws['B4'] = 0.25; ws['B4'].number_format = '0.000%'
ws['B5'] = 'wrap'; ws['B5'].alignment = Alignment(horizontal='center', vertical='top', wrap_text=True)
ws['B6'] = 'locked'; ws['B6'].protection = Protection(locked=False, hidden=True)
for i in range(7, 12):
    ws.cell(i, 3, 'f%d' % i).font = Font(name='Font%d' % i, size=8 + i)
red = DifferentialStyle(font=Font(bold=True, color='FF9C0006'), fill=PatternFill(bgColor='FFFFC7CE'))
ws.conditional_formatting.add('A1:A10', CellIsRule(operator='greaterThan', formula=['5'], font=Font(color='FF9C0006'), fill=PatternFill(bgColor='FFFFC7CE')))
ws.conditional_formatting.add('A1:A10', ColorScaleRule(start_type='min', start_color='FFF8696B', mid_type='percentile', mid_value=50, mid_color='FFFFEB84', end_type='max', end_color='FF63BE7B'))
ws.conditional_formatting.add('D1:D10', DataBarRule(start_type='min', end_type='max', color='FF638EC6', showValue=True))
ws.conditional_formatting.add('E1:E10', IconSetRule('3Arrows', 'percent', [0, 33, 67], reverse=True))
ws.conditional_formatting.add('F1:F10', FormulaRule(formula=['MOD(ROW(),2)=0'], fill=PatternFill(bgColor='FFDDDDDD')))
dv = DataValidation(type='list', formula1='"red,green,blue"', allow_blank=True, showErrorMessage=True, errorStyle='warning', prompt='Pick one', showInputMessage=True)
dv.add('G1:G5')
ws.add_data_validation(dv)
dv2 = DataValidation(type='whole', operator='between', formula1='1', formula2='10')
dv2.add('H1:H5'); dv2.add('J2')
ws.add_data_validation(dv2)
dv3 = DataValidation(type='custom', formula1='ISNUMBER(I1)')
dv3.add('I1:I5')
ws.add_data_validation(dv3)
ws['B1'].comment = Comment('First note', 'Ann')
ws['C5'].comment = Comment('Second note\nwith two lines', 'Bob')
wb.properties.title = 'Peer book'
wb.properties.creator = 'openpyxl peer'
wb.properties.keywords = 'one two'
wb.create_sheet('More')['A1'] = 1
wb.save(path)

# A custom XML item and an external link with cached values, as Excel writes them.
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
rels = parts['xl/_rels/workbook.xml.rels'].decode()
rels = rels.replace('</Relationships>',
    '<Relationship Id="rId90" Type="%s/customXml" Target="../customXml/item1.xml"/>'
    '<Relationship Id="rId91" Type="%s/externalLink" Target="externalLinks/externalLink1.xml"/></Relationships>' % (R, R))
parts['xl/_rels/workbook.xml.rels'] = rels.encode()
wbxml = parts['xl/workbook.xml'].decode()
wbxml = wbxml.replace('</sheets>', '</sheets><externalReferences><externalReference xmlns:r="%s" r:id="rId91"/></externalReferences>' % R)
parts['xl/workbook.xml'] = wbxml.encode()
parts['customXml/item1.xml'] = b'<?xml version="1.0"?><plant xmlns="urn:korvane:plant"><line id="1">Press</line></plant>'
parts['customXml/itemProps1.xml'] = (b'<?xml version="1.0" encoding="UTF-8" standalone="no"?><ds:datastoreItem ds:itemID="{6A1D2C3B-1111-2222-3333-444455556666}" '
    b'xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"><ds:schemaRefs><ds:schemaRef ds:uri="urn:korvane:plant"/></ds:schemaRefs></ds:datastoreItem>')
parts['customXml/_rels/item1.xml.rels'] = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/customXmlProps" Target="itemProps1.xml"/></Relationships>' % R).encode()
parts['xl/externalLinks/externalLink1.xml'] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<externalLink xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s"><externalBook r:id="rId1">'
    '<sheetNames><sheetName val="Prices"/></sheetNames><sheetDataSet><sheetData sheetId="0"><row r="3"><cell r="B3"><v>42.5</v></cell>'
    '<cell r="C3" t="str"><v>kWh</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>' % R).encode()
parts['xl/externalLinks/_rels/externalLink1.xml.rels'] = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/externalLinkPath" Target="file:///C:/Plant%%20Data/prices.xlsx" TargetMode="External"/></Relationships>' % R).encode()
ct = parts['[Content_Types].xml'].decode()
ct = ct.replace('</Types>', '<Override PartName="/xl/externalLinks/externalLink1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/>'
    '<Override PartName="/customXml/itemProps1.xml" ContentType="application/vnd.openxmlformats-officedocument.customXmlProperties+xml"/></Types>')
parts['[Content_Types].xml'] = ct.encode()
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for n, d in parts.items():
        z.writestr(n, d)
