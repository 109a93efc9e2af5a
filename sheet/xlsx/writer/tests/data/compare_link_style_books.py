"""What two books' written parts say of one thing, one line each, for the saved drawings and
styles: "links" the drawing's hyperlinks (target, external or not, tooltip), "formats" every format
a table, its columns, its style and the conditional formats name (resolved through the dxfs list),
"fonts" the sizes and names of the styles part's fonts and of the runs. Run as
compare_link_style_books.py WHAT BOOK."""
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

from openpyxl.styles.differential import DifferentialStyle

MAIN = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
PKG = '{http://schemas.openxmlformats.org/package/2006/relationships}'

what, path = sys.argv[1:3]
book = zipfile.ZipFile(path)


def part(name):
    return ET.fromstring(book.read(name))


if what == 'links':
    rels = {r.get('Id'): r for r in part('xl/drawings/_rels/drawing1.xml.rels').iter(PKG + 'Relationship')}
    for link in part('xl/drawings/drawing1.xml').iter(A + 'hlinkClick'):
        rel = rels[link.get(R + 'id')]
        print(rel.get('Target'), rel.get('TargetMode', 'Internal'), link.get('tooltip', '-'))
elif what == 'formats':
    styles = part('xl/styles.xml')
    dxfs = [DifferentialStyle.from_tree(d) for d in styles.iter(MAIN + 'dxf')]

    def dxf(id):
        return repr(dxfs[int(id)]) if id is not None and int(id) < len(dxfs) else 'none ' + str(id)

    table = part('xl/tables/table1.xml')
    print('header', dxf(table.get('headerRowDxfId')))
    for column in table.iter(MAIN + 'tableColumn'):
        print('column', column.get('name'), dxf(column.get('dataDxfId')))
    name = table.find(MAIN + 'tableStyleInfo').get('name')
    print('style', name)
    for style in styles.iter(MAIN + 'tableStyle'):
        if style.get('name') == name:
            for element in style:
                print('element', element.get('type'), dxf(element.get('dxfId')))
    sheets = [n for n in book.namelist() if re.match(r'xl/worksheets/sheet\d+\.xml$', n)]
    for sheet in sorted(sheets):
        for rule in part(sheet).iter(MAIN + 'cfRule'):
            print('rule', dxf(rule.get('dxfId')))
elif what == 'fonts':
    for font in part('xl/styles.xml').find(MAIN + 'fonts'):
        size, name = font.find(MAIN + 'sz'), font.find(MAIN + 'name')
        print('font', None if size is None else size.get('val'), None if name is None else name.get('val'))
    texts = [n for n in book.namelist() if n == 'xl/sharedStrings.xml' or re.match(r'xl/worksheets/sheet\d+\.xml$', n)]
    for name in sorted(texts):
        for run in part(name).iter(MAIN + 'r'):
            props = run.find(MAIN + 'rPr')
            size = None if props is None else props.find(MAIN + 'sz')
            font = None if props is None else props.find(MAIN + 'rFont')
            print('run', ''.join(t.text or '' for t in run.iter(MAIN + 't')),
                  None if size is None else size.get('val'), None if font is None else font.get('val'))
