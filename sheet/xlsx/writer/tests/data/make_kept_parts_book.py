# The macro workbook of the kept-parts tests: openpyxl writes the cells, then the parts a load
# keeps unread are added to the package as Excel writes them: connections, a query table, an XML
# map with a custom XML item and a mapped cell, a pivot cache with its records and a pivot table,
# a VBA project with its signature, a header picture, extension entries and a package part of a
# kind nobody reads. Usage: make_kept_parts_book.py OUT.xlsm
import struct, sys, zipfile, zlib
import openpyxl

path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
for row in [('Item', 'Qty'), ('pump', 1), ('valve', 2), ('fan', 3)]:
    ws.append(row)
for r, row in enumerate([('Row Labels', 'Sum of Qty'), ('fan', 3), ('pump', 1), ('valve', 2), ('Grand Total', 6)], 1):
    ws.cell(r, 4, row[0]); ws.cell(r, 5, row[1])
ws['G1'] = 'Press'
wb.save(path)

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
MS = 'http://schemas.microsoft.com/office/2006/relationships'
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

def png():
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 1, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b'\x00\xff\x00\x00\x00\x00\xff')) + chunk(b'IEND', b''))

with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}

def rel(id, type, target, mode=''):
    return '<Relationship Id="%s" Type="%s" Target="%s"%s/>' % (id, type, target, mode)

def add_rels(name, *items):
    body = parts.get(name, ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns='
                            '"http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>').encode()).decode()
    parts[name] = body.replace('</Relationships>', ''.join(items) + '</Relationships>').encode()

types = parts['[Content_Types].xml'].decode()
types = types.replace('application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml',
                      'application/vnd.ms-excel.sheet.macroEnabled.main+xml')
def override(name, kind):
    global types
    types = types.replace('</Types>', '<Override PartName="%s" ContentType="%s"/></Types>' % (name, kind))
def default(ext, kind):
    global types
    if 'Extension="%s"' % ext not in types:
        types = types.replace('</Types>', '<Default Extension="%s" ContentType="%s"/></Types>' % (ext, kind))

# Workbook level: connections, XML map and custom XML, pivot cache, VBA project.
parts['xl/connections.xml'] = (DECL + '<connections xmlns="%s"><connection id="1" name="Plant" type="6" '
    'refreshedVersion="6" background="1" saveData="1"><textPr codePage="65001" sourceFile="/data/plant.csv" '
    'delimited="0"><textFields count="1"><textField/></textFields></textPr></connection></connections>' % MAIN).encode()
override('/xl/connections.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml')
parts['xl/xmlMaps.xml'] = ('<MapInfo xmlns="%s" SelectionNamespaces=""><Schema ID="Schema1">'
    '<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns=""><xsd:element nillable="true" name="plant">'
    '<xsd:complexType><xsd:sequence minOccurs="0"><xsd:element minOccurs="0" nillable="true" type="xsd:string" '
    'name="line" form="unqualified"/></xsd:sequence></xsd:complexType></xsd:element></xsd:schema></Schema>'
    '<Map ID="1" Name="plant_Map" RootElement="plant" SchemaID="Schema1" ShowImportExportValidationErrors="false" '
    'AutoFit="true" Append="false" PreserveSortAFLayout="true" PreserveFormat="true"><DataBinding '
    'FileBinding="false" ConnectionID="0" DataBindingLoadMode="0"/></Map></MapInfo>' % MAIN).encode()
parts['customXml/item1.xml'] = b'<?xml version="1.0"?><plant><line>Press</line></plant>'
parts['customXml/itemProps1.xml'] = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<ds:datastoreItem '
    'ds:itemID="{6B2B9C5E-7F1A-4E1B-9C55-2B8E4D1A0C11}" xmlns:ds="http://schemas.openxmlformats.org/officeDocument/'
    '2006/customXml"><ds:schemaRefs/></ds:datastoreItem>').encode()
override('/customXml/itemProps1.xml', 'application/vnd.openxmlformats-officedocument.customXmlProperties+xml')
add_rels('customXml/_rels/item1.xml.rels', rel('rId1', R + '/customXmlProps', 'itemProps1.xml'))
parts['xl/pivotCache/pivotCacheDefinition1.xml'] = (DECL + '<pivotCacheDefinition xmlns="%s" xmlns:r="%s" '
    'r:id="rId1" refreshOnLoad="1" recordCount="3"><cacheSource type="worksheet"><worksheetSource ref="A1:B4" '
    'sheet="Data"/></cacheSource><cacheFields count="2"><cacheField name="Item" numFmtId="0"><sharedItems count="3">'
    '<s v="pump"/><s v="valve"/><s v="fan"/></sharedItems></cacheField><cacheField name="Qty" numFmtId="0">'
    '<sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1" containsInteger="1" minValue="1" '
    'maxValue="3"/></cacheField></cacheFields></pivotCacheDefinition>' % (MAIN, R)).encode()
parts['xl/pivotCache/pivotCacheRecords1.xml'] = (DECL + '<pivotCacheRecords xmlns="%s" count="3"><r><x v="0"/><n v="1"/>'
    '</r><r><x v="1"/><n v="2"/></r><r><x v="2"/><n v="3"/></r></pivotCacheRecords>' % MAIN).encode()
add_rels('xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels', rel('rId1', R + '/pivotCacheRecords', 'pivotCacheRecords1.xml'))
override('/xl/pivotCache/pivotCacheDefinition1.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml')
override('/xl/pivotCache/pivotCacheRecords1.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml')
parts['xl/vbaProject.bin'] = b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1kept VBA project' + bytes(range(256))
parts['xl/vbaProjectSignature.bin'] = b'kept signature' + bytes(range(64))
add_rels('xl/_rels/vbaProject.bin.rels', rel('rId1', MS + '/vbaProjectSignature', 'vbaProjectSignature.bin'))
default('bin', 'application/vnd.ms-office.vbaProject')
override('/xl/vbaProjectSignature.bin', 'application/vnd.ms-office.vbaProjectSignature')
add_rels('xl/_rels/workbook.xml.rels', rel('rId70', R + '/connections', 'connections.xml'),
         rel('rId71', R + '/xmlMaps', 'xmlMaps.xml'), rel('rId72', R + '/customXml', '../customXml/item1.xml'),
         rel('rId73', R + '/pivotCacheDefinition', 'pivotCache/pivotCacheDefinition1.xml'),
         rel('rId74', MS + '/vbaProject', 'vbaProject.bin'))
book = parts['xl/workbook.xml'].decode()
book = book.replace('</workbook>', '<pivotCaches><pivotCache cacheId="5" r:id="rId73" xmlns:r="%s"/></pivotCaches>'
    '<extLst><ext uri="{0C1D5D2E-0000-4000-8000-00000000AB01}" xmlns:k="urn:korvane:book"><k:plant line="3"/></ext>'
    '</extLst></workbook>' % R)
parts['xl/workbook.xml'] = book.encode()

# Sheet level: pivot table, query table, mapped cell, header picture, an extension entry.
parts['xl/pivotTables/pivotTable1.xml'] = (DECL + '<pivotTableDefinition xmlns="%s" name="PivotTable1" cacheId="5" '
    'applyNumberFormats="0" applyBorderFormats="0" applyFontFormats="0" applyPatternFormats="0" '
    'applyAlignmentFormats="0" applyWidthHeightFormats="1" dataCaption="Values" updatedVersion="6" '
    'minRefreshableVersion="3" createdVersion="6" useAutoFormatting="1" itemPrintTitles="1" indent="0" outline="1" '
    'outlineData="1"><location ref="D1:E5" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/>'
    '<pivotFields count="2"><pivotField axis="axisRow" showAll="0"><items count="4"><item x="2"/><item x="0"/>'
    '<item x="1"/><item t="default"/></items></pivotField><pivotField dataField="1" showAll="0"/></pivotFields>'
    '<rowFields count="1"><field x="0"/></rowFields><rowItems count="4"><i><x/></i><i><x v="1"/></i><i><x v="2"/>'
    '</i><i t="grand"><x/></i></rowItems><colItems count="1"><i/></colItems><dataFields count="1"><dataField '
    'name="Sum of Qty" fld="1" baseField="0" baseItem="0"/></dataFields></pivotTableDefinition>' % MAIN).encode()
add_rels('xl/pivotTables/_rels/pivotTable1.xml.rels',
         rel('rId1', R + '/pivotCacheDefinition', '../pivotCache/pivotCacheDefinition1.xml'))
override('/xl/pivotTables/pivotTable1.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml')
parts['xl/queryTables/queryTable1.xml'] = (DECL + '<queryTable xmlns="%s" name="Plant" connectionId="1" '
    'autoFormatId="16" applyNumberFormats="0" applyBorderFormats="0" applyFontFormats="0" applyPatternFormats="0" '
    'applyAlignmentFormats="0" applyWidthHeightFormats="0"/>' % MAIN).encode()
override('/xl/queryTables/queryTable1.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml')
parts['xl/tables/tableSingleCells1.xml'] = (DECL + '<singleXmlCells xmlns="%s"><singleXmlCell id="1" r="G1" '
    'connectionId="0"><xmlCellPr id="1" uniqueName="line"><xmlPr mapId="1" xpath="/plant/line" '
    'xmlDataType="string"/></xmlCellPr></singleXmlCell></singleXmlCells>' % MAIN).encode()
override('/xl/tables/tableSingleCells1.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.tableSingleCells+xml')
formulas = ''.join('<v:f eqn="%s"/>' % f for f in [
    'if lineDrawn pixelLineWidth 0', 'sum @0 1 0', 'sum 0 0 @1', 'prod @2 1 2', 'prod @3 21600 pixelWidth',
    'prod @3 21600 pixelHeight', 'sum @0 0 1', 'prod @6 1 2', 'prod @7 21600 pixelWidth', 'sum @8 21600 0',
    'prod @7 21600 pixelHeight', 'sum @10 21600 0'])
parts['xl/drawings/vmlDrawing1.vml'] = ('<xml xmlns:v="urn:schemas-microsoft-com:vml" '
    'xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">'
    '<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout><v:shapetype id="_x0000_t75" '
    'coordsize="21600,21600" o:spt="75" o:preferrelative="t" path="m@4@5l@4@11@9@11@9@5xe" filled="f" stroked="f">'
    '<v:stroke joinstyle="miter"/><v:formulas>%s</v:formulas><v:path o:extrusionok="f" gradientshapeok="t" '
    'o:connecttype="rect"/><o:lock v:ext="edit" aspectratio="t"/></v:shapetype><v:shape id="CH" '
    'o:spid="_x0000_s1025" type="#_x0000_t75" style="position:absolute;margin-left:0;margin-top:0;width:30pt;'
    'height:15pt;z-index:1"><v:imagedata o:relid="rId1" o:title="logo"/><o:lock v:ext="edit" rotation="t"/>'
    '</v:shape></xml>' % formulas).encode()
parts['xl/media/image1.png'] = png()
default('png', 'image/png')
default('vml', 'application/vnd.openxmlformats-officedocument.vmlDrawing')
add_rels('xl/drawings/_rels/vmlDrawing1.vml.rels', rel('rId1', R + '/image', '../media/image1.png'))
add_rels('xl/worksheets/_rels/sheet1.xml.rels', rel('rId60', R + '/vmlDrawing', '../drawings/vmlDrawing1.vml'),
         rel('rId61', R + '/pivotTable', '../pivotTables/pivotTable1.xml'),
         rel('rId62', R + '/queryTable', '../queryTables/queryTable1.xml'),
         rel('rId63', R + '/tableSingleCells', '../tables/tableSingleCells1.xml'))
sheet = parts['xl/worksheets/sheet1.xml'].decode()
sheet = sheet.replace('</worksheet>', '<headerFooter><oddHeader>&amp;C&amp;G</oddHeader></headerFooter>'
    '<legacyDrawingHF xmlns:r="%s" r:id="rId60"/><extLst><ext uri="{0C1D5D2E-0000-4000-8000-00000000AB02}" '
    'xmlns:k="urn:korvane:sheet"><k:press id="7"/></ext></extLst></worksheet>' % R)
parts['xl/worksheets/sheet1.xml'] = sheet.encode()

# A package part of a kind nobody reads, with a part of its own.
parts['korvane/plant.xml'] = b'<?xml version="1.0"?><plant xmlns="urn:korvane:plant" line="3"/>'
parts['korvane/logo.png'] = png()
add_rels('korvane/_rels/plant.xml.rels', rel('rId1', 'urn:korvane:relationships/logo', 'logo.png'))
add_rels('_rels/.rels', rel('rId50', 'urn:korvane:relationships/plant', 'korvane/plant.xml'))

parts['[Content_Types].xml'] = types.encode()
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
