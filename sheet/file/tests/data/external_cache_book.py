# A package whose formulas read another workbook that is not at hand, with the cells and the book-level
# name its external-link part caches, asking for a full calculation on load as xlsxwriter does ("make");
# and ("values") the values a saved .xlsx (openpyxl) or .xls (xlrd) holds for Sheet1!A1:E1, one a line;
# ("formulas") the formulas of a saved .xlsx in B1:E1 as openpyxl reads them.
import sys
import zipfile

PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/externalLinks/externalLink1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>'
        '<externalReferences><externalReference r:id="rId2"/></externalReferences>'
        '<calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        'Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink" '
        'Target="externalLinks/externalLink1.xml"/></Relationships>',
    # Stale results: the load's calculation gives the right ones.
    "xl/worksheets/sheet1.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        '<row r="1"><c r="A1"><v>3</v></c>'
        '<c r="B1"><f>[1]Rates!A1*A1</f><v>0</v></c>'
        '<c r="C1"><f>SUM([1]Rates!A1:A3)</f><v>0</v></c>'
        '<c r="D1"><f>[1]!ExtName</f><v>0</v></c>'
        '<c r="E1"><f>[1]Rates!SheetRate</f><v>0</v></c></row>'
        '</sheetData></worksheet>',
    "xl/externalLinks/externalLink1.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<externalLink xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<externalBook r:id="rId1"><sheetNames><sheetName val="Rates"/></sheetNames>'
        '<definedNames><definedName name="ExtName" refersTo="=Rates!$A$1"/>'
        '<definedName name="SheetRate" refersTo="=Rates!$A$2" sheetId="0"/></definedNames>'
        '<sheetDataSet><sheetData sheetId="0">'
        '<row r="1"><cell r="A1"><v>15</v></cell></row>'
        '<row r="2"><cell r="A2"><v>27</v></cell></row>'
        '</sheetData></sheetDataSet></externalBook></externalLink>',
    "xl/externalLinks/_rels/externalLink1.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath" '
        'Target="Prices.xlsx" TargetMode="External"/></Relationships>',
}


def make(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in PARTS.items():
            z.writestr(name, text)


def values(path):
    if path.endswith(".xls"):
        import xlrd
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        for col in range(5):
            cell = sheet.cell(0, col)
            print(("error %d" % cell.value) if cell.ctype == xlrd.XL_CELL_ERROR else "%g" % cell.value)
    else:
        import openpyxl
        sheet = openpyxl.load_workbook(path, data_only=True).worksheets[0]
        for col in range(1, 6):
            value = sheet.cell(1, col).value
            print(value if isinstance(value, str) else "%g" % value)


if sys.argv[1] == "make":
    make(sys.argv[2])
elif sys.argv[1] == "formulas":
    import openpyxl
    sheet = openpyxl.load_workbook(sys.argv[2]).worksheets[0]
    for col in range(2, 6):
        print(sheet.cell(1, col).value)
else:
    values(sys.argv[2])
