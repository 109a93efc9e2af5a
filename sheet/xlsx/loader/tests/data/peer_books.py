# Workbooks written by the peers for the loader tests, and what openpyxl reads from a workbook.
#   peer_books.py openpyxl OUT | xlsxwriter OUT   write a workbook
#   peer_books.py dump IN                        print openpyxl's reading, one line per item
import datetime
import sys
import zipfile


def make_openpyxl(path):
    import openpyxl
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.hyperlink import Hyperlink
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Data'
    ws['A1'] = 1.5
    ws['B1'] = 'text'
    ws['C1'] = True
    ws['D1'] = -123456789.25
    ws['E1'] = 'Zürich 東京'
    ws['F1'] = datetime.datetime(2024, 3, 1, 12, 0)
    ws['F1'].number_format = 'yyyy-mm-dd hh:mm'
    ws['A2'] = '=A1*2'
    ws['B2'] = '=B1&"x"'
    ws['C2'] = '=SUM(A1:A2)+Other!A1'
    ws['D2'] = '=A1:A2*2'
    ws.formula_attributes['D2'] = {'t': 'array', 'ref': 'D2:D3'}
    ws['A4'] = 'line one\nline two'
    ws.merge_cells('A6:C7')
    ws['A6'] = 'merged'
    ws.freeze_panes = 'B2'
    ws['G1'] = 'link'
    ws['G1'].hyperlink = 'https://example.org/page'
    ws['G2'] = 'inside'
    ws['G2'].hyperlink = Hyperlink(ref='G2', location='Other!A1')
    ws.protection.sheet = True
    other = wb.create_sheet('Other')
    other['A1'] = 10
    other['A2'] = '=Data!A1+1'
    hidden = wb.create_sheet('Hidden')
    hidden.sheet_state = 'hidden'
    hidden['B2'] = 'in hidden'
    very = wb.create_sheet('Very')
    very.sheet_state = 'veryHidden'
    wb.defined_names.append(DefinedName('Total', attr_text='Data!$A$1:$A$2'))
    wb.save(path)
    # A shared formula and a rich inline string, as Excel writes them.
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts['xl/worksheets/sheet1.xml'].decode()
    sheet = sheet.replace('</sheetData>',
                          '<row r="9"><c r="A9"><f t="shared" ref="A9:A11" si="0">A1+$D$1</f></c>'
                          '<c r="B9" t="inlineStr"><is><r><rPr><b/></rPr><t>bold</t></r><r><t> plain</t></r></is></c>'
                          '</row><row r="10"><c r="A10"><f t="shared" si="0"/></c></row>'
                          '<row r="11"><c r="A11"><f t="shared" si="0"/></c></row></sheetData>')
    parts['xl/worksheets/sheet1.xml'] = sheet.encode()
    with zipfile.ZipFile(path, 'w') as z:
        for n, data in parts.items():
            z.writestr(n, data)


def make_xlsxwriter(path):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet('Main')
    bold = wb.add_format({'bold': True})
    date = wb.add_format({'num_format': 'dd/mm/yyyy'})
    ws.write_number('A1', 2.25)
    ws.write_string('B1', 'shared text')
    ws.write_rich_string('C1', 'plain ', bold, 'bold', ' tail')
    ws.write_boolean('D1', False)
    ws.write_datetime('E1', datetime.datetime(2023, 12, 31), date)
    ws.write_formula('A2', '=A1*4', None, 9)
    ws.write_formula('B2', '=B1&"!"', None, 'shared text!')
    ws.write_formula('C2', '=1/0', None, '#DIV/0!')
    ws.write_array_formula('D2:D3', '{=A1:A2*2}', None, 4.5)
    ws.merge_range('A5:B6', 'merged range')
    ws.write_url('F1', 'https://example.org/x', string='site')
    ws.write_url('F2', 'internal:Second!B2', string='go')
    ws.freeze_panes(1, 0)
    ws.protect()
    second = wb.add_worksheet('Second')
    second.write('B2', 'second sheet')
    second.hide()
    wb.define_name('Rate', '=Main!$A$1')
    wb.close()


def cell_line(cell, value):
    from openpyxl.utils.datetime import to_excel
    c = cell.coordinate
    if isinstance(value, bool):
        return '%s b %s' % (c, 'TRUE' if value else 'FALSE')
    if isinstance(value, (datetime.datetime, datetime.date)):
        return '%s n %.15g' % (c, to_excel(value))
    if isinstance(value, (int, float)):
        return '%s n %.15g' % (c, value)
    if cell.data_type == 'e':
        return '%s e %s' % (c, value)
    text = str(value)
    if cell.data_type == 'f' or (isinstance(value, str) and value.startswith('=') and cell.data_type != 's'):
        return '%s f %s' % (c, text)
    return '%s s %s' % (c, text.replace('\n', '\\n'))


def dump(path):
    import openpyxl
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for ws in formulas.worksheets:
        print('sheet %s %s' % (ws.title, ws.sheet_state))
        vs = values[ws.title]
        links = []
        for row in ws.iter_rows():
            for cell in row:
                if cell.hyperlink is not None:
                    links.append('link %s %s %s' % (cell.coordinate, cell.hyperlink.target or '',
                                                    cell.hyperlink.location or ''))
                v = cell.value
                if v is None:
                    continue
                if hasattr(v, 'text'):  # an array formula
                    v = v.text
                print(cell_line(cell, v))
                if cell.data_type == 'f':
                    cached = vs[cell.coordinate].value
                    if cached is not None and cached != '':
                        line = cell_line(vs[cell.coordinate], cached)
                        print('%s v %s' % (cell.coordinate, line.split(' ', 2)[2]))
        for merged in sorted(str(m) for m in ws.merged_cells.ranges):
            print('merge %s' % merged)
        if ws.freeze_panes:
            print('freeze %s' % ws.freeze_panes)
        for link in links:
            print(link)
        if ws.protection.sheet:
            print('protected')
    for name in formulas.defined_names.definedName:
        print('name %s %s' % (name.name, name.attr_text))


if __name__ == '__main__':
    {'openpyxl': make_openpyxl, 'xlsxwriter': make_xlsxwriter, 'dump': dump}[sys.argv[1]](sys.argv[2])
