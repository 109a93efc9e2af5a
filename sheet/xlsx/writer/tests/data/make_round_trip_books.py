# The small books of the load-and-save tests, each as its writer makes it: openpyxl (sheet
# properties, views with a grid colour, an empty inline string, hyperlinks to a place, a relative
# file and a web page, header and footer flags, a filter), xlsxwriter (shared strings, to whose
# table an extension list is added as Excel writes one, a filter, a frozen pane) and LibreOffice's
# own save of the openpyxl book. Usage: make_round_trip_books.py FOLDER
import os, subprocess, sys, zipfile
import openpyxl
from openpyxl.worksheet.properties import Outline, PageSetupProperties, WorksheetProperties
import xlsxwriter

folder = sys.argv[1]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'North'
ws.sheet_properties = WorksheetProperties(
    codeName='NorthSheet', syncRef='C3', syncHorizontal=True, syncVertical=True, transitionEntry=True,
    transitionEvaluation=True, published=False, enableFormatConditionsCalculation=False, filterMode=True,
    tabColor='FF00B050', outlinePr=Outline(summaryBelow=False),
    pageSetUpPr=PageSetupProperties(autoPageBreaks=False, fitToPage=True))
ws.sheet_view.colorId = 10
ws.sheet_view.defaultGridColor = False
ws.sheet_view.zoomScale = 120
ws['A1'] = ''
ws['A2'] = 'pump'
ws['A3'] = 4
ws['B1'] = 'to South'
ws['B1'].hyperlink = '#South!E20'
ws['B2'] = 'neighbour'
ws['B2'].hyperlink = 'other.xlsx'
ws['B3'] = 'site'
ws['B3'].hyperlink = 'https://example.com/plant'
ws.oddHeader.center.text = 'Plant'
ws.HeaderFooter.scaleWithDoc = False
ws.HeaderFooter.alignWithMargins = False
ws.auto_filter.ref = 'A2:A3'
ws.auto_filter.add_filter_column(0, ['pump'])
south = wb.create_sheet('South')
south['E20'] = 7
south.sheet_view.colorId = 12
wb.save(os.path.join(folder, 'openpyxl.xlsx'))

book = xlsxwriter.Workbook(os.path.join(folder, 'plain.xlsx'))
sheet = book.add_worksheet('Data')
for r, (name, qty) in enumerate([('Item', 'Qty'), ('pump', 1), ('valve', 2), ('pump', 3)]):
    sheet.write(r, 0, name)
    sheet.write(r, 1, qty)
sheet.autofilter('A1:B4')
sheet.filter_column('A', 'x == pump')
sheet.freeze_panes(1, 0)
sheet.set_tab_color('#FF0000')
book.close()
# Excel's shared string table may end with an extension list; xlsxwriter writes none.
EXT = ('<extLst><ext uri="{9A5F6E2B-3C47-4D8E-9F10-2B3C4D5E6F70}" '
       'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"><x15:note v="1"/></ext></extLst>')
with zipfile.ZipFile(os.path.join(folder, 'plain.xlsx')) as src, \
        zipfile.ZipFile(os.path.join(folder, 'xlsxwriter.xlsx'), 'w', zipfile.ZIP_DEFLATED) as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == 'xl/sharedStrings.xml':
            data = data.replace(b'</sst>', EXT.encode() + b'</sst>')
        out.writestr(item, data)
os.remove(os.path.join(folder, 'plain.xlsx'))

lo = os.path.join(folder, 'lo')
os.makedirs(lo, exist_ok=True)
subprocess.run(['soffice', '-env:UserInstallation=file://' + os.path.join(folder, 'profile'), '--headless',
                '--convert-to', 'xlsx', '--outdir', lo, os.path.join(folder, 'openpyxl.xlsx')],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.rename(os.path.join(lo, 'openpyxl.xlsx'), os.path.join(folder, 'libreoffice.xlsx'))
