# Small books, one element family each, for the load-and-save comparison:
# charts.xlsx (openpyxl): every chart family with its group options set, the first chart edited to
# carry a colour-map override, a pivot source and pivot formats as Excel writes them for a pivot chart,
# and print settings;
# objects.xlsx (xlsxwriter, then edited as Excel writes them): a picture whose blip has a
# luminance effect, a photo layer with its own effect and a further extension; comments whose
# part keeps an extension list after the comments; a button whose caption has a bold run; a check
# box with its control-properties part; a data bar and sparklines (extension lists of the sheet);
# a table and a validation.
# Usage: make_element_books.py FOLDER
import os, struct, sys, zipfile, zlib
import openpyxl
from openpyxl.chart import (AreaChart, AreaChart3D, BarChart, BarChart3D, BubbleChart, DoughnutChart, LineChart,
                            LineChart3D, PieChart, PieChart3D, ProjectedPieChart, RadarChart, Reference, ScatterChart,
                            Series, StockChart, SurfaceChart, SurfaceChart3D)
from openpyxl.chart.updown_bars import UpDownBars
from openpyxl.chart.axis import ChartLines
import xlsxwriter

folder = sys.argv[1]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
rows = [('Day', 'Open', 'High', 'Low', 'Close')] + [(d, 10 + d, 14 + d, 8 + d, 12 + d) for d in range(1, 7)]
for row in rows:
    ws.append(row)
cats = Reference(ws, min_col=1, min_row=2, max_row=7)
data = Reference(ws, min_col=2, max_col=5, min_row=1, max_row=7)


def place(chart, n):
    chart.add_data(data, titles_from_data=True)
    chart.set_categories(cats)
    ws.add_chart(chart, 'H%d' % (1 + 16 * n))


charts = []
area = AreaChart(); area.grouping = 'stacked'; area.varyColors = True; area.dropLines = ChartLines(); charts.append(area)
area3 = AreaChart3D(); area3.gapDepth = 200; area3.grouping = 'percentStacked'; charts.append(area3)
bar = BarChart(); bar.barDir = 'bar'; bar.grouping = 'stacked'; bar.overlap = 100; bar.gapWidth = 80
bar.serLines = ChartLines(); bar.varyColors = True; charts.append(bar)
bar3 = BarChart3D(); bar3.shape = 'cylinder'; bar3.gapDepth = 120; bar3.gapWidth = 90; charts.append(bar3)
line = LineChart(); line.marker = True; line.smooth = True; line.hiLowLines = ChartLines()
line.upDownBars = UpDownBars(gapWidth=120); line.dropLines = ChartLines(); charts.append(line)
line3 = LineChart3D(); line3.gapDepth = 160; charts.append(line3)
pie = PieChart(); pie.firstSliceAng = 45; pie.varyColors = True; charts.append(pie)
pie3 = PieChart3D(); pie3.varyColors = False; charts.append(pie3)
doughnut = DoughnutChart(); doughnut.holeSize = 40; doughnut.firstSliceAng = 30; charts.append(doughnut)
ofpie = ProjectedPieChart(); ofpie.type = 'bar'; ofpie.splitType = 'val'; ofpie.splitPos = 12
ofpie.secondPieSize = 60; ofpie.gapWidth = 110; ofpie.serLines = ChartLines(); charts.append(ofpie)
radar = RadarChart(); radar.type = 'filled'; radar.varyColors = True; charts.append(radar)
scatter = ScatterChart(); scatter.scatterStyle = 'smoothMarker'; scatter.varyColors = True; charts.append(scatter)
stock = StockChart(); stock.hiLowLines = ChartLines(); stock.upDownBars = UpDownBars(gapWidth=90); charts.append(stock)
surface = SurfaceChart(); surface.wireframe = True; charts.append(surface)
surface3 = SurfaceChart3D(); surface3.wireframe = False; charts.append(surface3)
for n, chart in enumerate(charts):
    place(chart, n)
bubble = BubbleChart(); bubble.bubble3D = True; bubble.bubbleScale = 150; bubble.showNegBubbles = True
bubble.sizeRepresents = 'w'; bubble.varyColors = True
series = Series(Reference(ws, min_col=3, min_row=2, max_row=7), Reference(ws, min_col=2, min_row=2, max_row=7),
                zvalues=Reference(ws, min_col=4, min_row=2, max_row=7), title='High')
bubble.series.append(series)
ws.add_chart(bubble, 'H%d' % (1 + 16 * len(charts)))
plain_charts = os.path.join(folder, 'charts-plain.xlsx')
wb.save(plain_charts)
C = b'http://schemas.openxmlformats.org/drawingml/2006/chart'
PIVOT_CHART = (b'<clrMapOvr bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2" accent1="accent6" accent2="accent5" '
               b'accent3="accent4" accent4="accent3" accent5="accent2" accent6="accent1" hlink="folHlink" '
               b'folHlink="hlink"><extLst><ext uri="{0E3B1A52-7C1D-4F6A-9B3E-5D2C8A1F4E60}" '
               b'xmlns:kv="urn:example:plant"><kv:map/></ext></extLst></clrMapOvr>'
               b'<pivotSource><name>[charts.xlsx]Data!PivotTable1</name><fmtId val="3"/></pivotSource><chart>'
               b'<pivotFmts><pivotFmt><idx val="0"/><spPr><a:solidFill xmlns:a="http://schemas.openxmlformats.org/'
               b'drawingml/2006/main"><a:srgbClr val="4472C4"/></a:solidFill></spPr><marker><symbol val="diamond"/>'
               b'<size val="7"/></marker><dLbl><idx val="0"/><showLegendKey val="0"/><showVal val="1"/>'
               b'<showCatName val="0"/><showSerName val="0"/><showPercent val="0"/><showBubbleSize val="0"/>'
               b'</dLbl></pivotFmt><pivotFmt><idx val="1"/></pivotFmt></pivotFmts>')
PRINT_SETTINGS = (b'<printSettings><headerFooter alignWithMargins="0" differentFirst="1"><oddHeader>&amp;CPlant'
                  b'</oddHeader><firstFooter>&amp;RPage &amp;P</firstFooter></headerFooter><pageMargins b="0.75" '
                  b'l="0.7" r="0.7" t="0.75" header="0.3" footer="0.3"/><pageSetup paperSize="9" '
                  b'orientation="landscape" blackAndWhite="1" horizontalDpi="300" verticalDpi="300" copies="2"/>'
                  b'</printSettings>')
with zipfile.ZipFile(plain_charts) as source, zipfile.ZipFile(os.path.join(folder, 'charts.xlsx'), 'w',
                                                              zipfile.ZIP_DEFLATED) as out:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == 'xl/charts/chart1.xml':
            data = data.replace(b'<chartSpace xmlns="' + C + b'"><chart>', b'<chartSpace xmlns="' + C + b'">' +
                                PIVOT_CHART, 1)
            assert PIVOT_CHART in data
            data = data.replace(b'</chart></chartSpace>', b'</chart>' + PRINT_SETTINGS + b'</chartSpace>')
            assert PRINT_SETTINGS in data
        out.writestr(item.filename, data)
os.remove(plain_charts)


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


picture = os.path.join(folder, 'picture.png')
with open(picture, 'wb') as f:
    f.write(png(4, 3, (40, 120, 200)))
made = os.path.join(folder, 'objects-made.xlsx')
book = xlsxwriter.Workbook(made)
sheet = book.add_worksheet('Plant')
for r in range(6):
    sheet.write_row(r, 0, [r + 1, (r * 7) % 5, r * 2])
sheet.insert_image('E2', picture)
sheet.write_comment('A1', 'Checked by the shift', {'author': 'Ann'})
sheet.write_comment('B3', 'Second look', {'author': 'Bob'})
sheet.insert_button('E10', {'macro': 'Run', 'caption': 'Press', 'width': 80, 'height': 30})
sheet.conditional_format('B1:B6', {'type': 'data_bar', 'bar_solid': True, 'data_bar_2010': True})
sheet.add_sparkline('D1', {'range': 'Plant!A1:C1', 'markers': True})
sheet.add_table('G20:H23', {'columns': [{'header': 'Item'}, {'header': 'Qty'}]})
sheet.data_validation('A10', {'validate': 'integer', 'criteria': 'between', 'minimum': 1, 'maximum': 9})
book.close()

A14 = 'http://schemas.microsoft.com/office/drawing/2010/main'
# A check box as Excel writes one: its VML shape, its entry in the sheet's control list and its
# properties part.
CHECK_BOX_SHAPE = (b'<v:shape id="_x0000_s1028" type="#_x0000_t201" style="position:absolute;margin-left:300pt;'
                   b'margin-top:15pt;width:80pt;height:18pt;z-index:4" stroked="f" filled="f" o:insetmode="auto">'
                   b'<v:textbox style="mso-direction-alt:auto" o:singleclick="f"><div style="text-align:left">'
                   b'<font face="Calibri" size="220" color="#000000">Ready</font></div></v:textbox>'
                   b'<x:ClientData ObjectType="Checkbox"><x:Anchor>6, 0, 1, 0, 7, 40, 2, 4</x:Anchor>'
                   b'<x:AutoFill>False</x:AutoFill><x:AutoLine>False</x:AutoLine><x:TextVAlign>Center</x:TextVAlign>'
                   b'<x:FmlaLink>$A$12</x:FmlaLink><x:Checked>1</x:Checked><x:NoThreeD/></x:ClientData></v:shape>')
CTRL_PROP = b'http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp'


def control(shape_id, rel, name, attributes, cells):
    marker = lambda tag, col, col_off, row, row_off: (
        b'<xdr:%s><xdr:col>%d</xdr:col><xdr:colOff>%d</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>%d</xdr:rowOff>'
        b'</xdr:%s>' % (tag, col, col_off, row, row_off, tag))
    return (b'<mc:AlternateContent><mc:Choice Requires="x14"><control shapeId="%d" r:id="%s" name="%s"><controlPr '
            b'%s><anchor moveWithCells="1" xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/'
            b'spreadsheetDrawing">%s%s</anchor></controlPr></control></mc:Choice></mc:AlternateContent>' %
            (shape_id, rel, name, attributes, marker(b'from', *cells[:4]), marker(b'to', *cells[4:])))


CONTROLS = (b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
            b'<mc:Choice xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" Requires="x14">'
            b'<controls>' +
            control(1025, b'rId90', b'Button 1', b'defaultSize="0" print="0" autoFill="0" autoPict="0" macro="[0]!Run"',
                    (4, 0, 9, 0, 5, 152400, 10, 95250)) +
            control(1028, b'rId91', b'Check Box 4', b'defaultSize="0" autoFill="0" autoLine="0" autoPict="0"',
                    (6, 0, 1, 0, 7, 381000, 2, 38100)) +
            b'</controls></mc:Choice></mc:AlternateContent>')
BUTTON_PROPERTIES = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<formControlPr xmlns="http://'
                     b'schemas.microsoft.com/office/spreadsheetml/2009/9/main" objectType="Button" lockText="1"/>')
CONTROL_PROPERTIES = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<formControlPr xmlns="http://'
                      b'schemas.microsoft.com/office/spreadsheetml/2009/9/main" objectType="CheckBox" '
                      b'checked="Checked" fmlaLink="$A$12" lockText="1" noThreeD="1"/>')
with zipfile.ZipFile(made) as source, zipfile.ZipFile(os.path.join(folder, 'objects.xlsx'), 'w',
                                                       zipfile.ZIP_DEFLATED) as out:
    for item in source.infolist():
        data = source.read(item.filename)
        name = item.filename
        if name == 'xl/drawings/drawing1.xml':
            text = data.decode()
            start = text.index('<a:blip ')
            end = text.index('/>', start)
            blip = text[start:end]
            text = text[:start] + blip + '><a:lum bright="20000" contrast="-10000"/><a:extLst>' \
                '<a:ext uri="{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}"><a14:imgProps xmlns:a14="' + A14 + \
                '"><a14:imgLayer r:embed="rId90"><a14:imgEffect><a14:saturation sat="40000"/></a14:imgEffect>' \
                '</a14:imgLayer></a14:imgProps></a:ext><a:ext uri="{28A0092B-C50C-407E-A947-70E740481C1C}">' \
                '<a14:useLocalDpi xmlns:a14="' + A14 + '" val="0"/></a:ext></a:extLst></a:blip>' + text[end + 2:]
            data = text.encode()
        elif name == 'xl/drawings/_rels/drawing1.xml.rels':
            data = data.replace(b'</Relationships>', b'<Relationship Id="rId90" Type="http://schemas.microsoft.com/'
                                b'office/2007/relationships/hdphoto" Target="../media/hdphoto1.wdp"/></Relationships>')
        elif name == '[Content_Types].xml':
            data = data.replace(b'<Default Extension="png"', b'<Default Extension="wdp" ContentType="image/'
                                b'vnd.ms-photo"/><Default Extension="png"')
            data = data.replace(b'</Types>', b''.join(
                b'<Override PartName="/xl/ctrlProps/ctrlProp%d.xml" ContentType="application/vnd.ms-excel.'
                b'controlproperties+xml"/>' % n for n in (1, 2)) + b'</Types>')
        elif name == 'xl/comments1.xml':
            data = data.replace(b'</commentList>', b'</commentList><extLst><ext uri="{6F2C1E8A-3B9D-4C57-9A0E-'
                                b'21D4B7C3E5F1}" xmlns:kv="urn:example:plant"><kv:review state="open"/></ext>'
                                b'</extLst>')
        elif name == 'xl/drawings/vmlDrawing1.vml':
            data = data.replace(b'>Press</font>', b'>Pre<b>ss</b></font>')
            data = data.replace(b'</xml>', CHECK_BOX_SHAPE + b'</xml>')
        elif name == 'xl/worksheets/sheet1.xml':
            data = data.replace(b'<tableParts', CONTROLS + b'<tableParts')
        elif name == 'xl/worksheets/_rels/sheet1.xml.rels':
            data = data.replace(b'</Relationships>', b'<Relationship Id="rId90" Type="' + CTRL_PROP + b'" '
                                b'Target="../ctrlProps/ctrlProp1.xml"/><Relationship Id="rId91" Type="' + CTRL_PROP +
                                b'" Target="../ctrlProps/ctrlProp2.xml"/></Relationships>')
        out.writestr(name, data)
    out.writestr('xl/media/hdphoto1.wdp', png(2, 2, (200, 40, 40)))
    out.writestr('xl/ctrlProps/ctrlProp1.xml', BUTTON_PROPERTIES)
    out.writestr('xl/ctrlProps/ctrlProp2.xml', CONTROL_PROPERTIES)
os.remove(made)
os.remove(picture)
