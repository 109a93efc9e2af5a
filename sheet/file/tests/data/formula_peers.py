# The formula cells of a workbook as a peer reads them, one a line: sheet!cell, a tab, the
# formula text (empty where the peer has none), a tab, the value (numbers to 10 significant
# digits, booleans as TRUE and FALSE, errors as their text).
#   formula_peers.py openpyxl BOOK        .xlsx: the f elements and the cached values
#   formula_peers.py xlrd BOOK            .xls: the cached values of the FORMULA records
#   formula_peers.py libreoffice BOOK PROFILE_DIR   the formulas and the values LibreOffice
#                                         calculates from them
# Only cells holding a formula in the file are listed for openpyxl and LibreOffice; xlrd lists
# every cell of a number, text, boolean or error result.
import sys


def number(value):
    return "%.10g" % value


def with_openpyxl(book):
    import openpyxl
    formulas = openpyxl.load_workbook(book)
    values = openpyxl.load_workbook(book, data_only=True)
    for sheet in formulas.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                text = cell.value
                attributes = getattr(sheet, "formula_attributes", {}).get(cell.coordinate, {})
                if hasattr(text, "text"):  # an array formula, as openpyxl 3.1 gives it
                    text = "{%s} %s" % (text.text, text.ref)
                elif attributes.get("t") == "array":
                    text = "{%s} %s" % (text, attributes.get("ref"))
                if not isinstance(text, str) or not text.startswith(("=", "{")):
                    continue
                value = values[sheet.title][cell.coordinate].value
                if isinstance(value, bool):
                    value = "TRUE" if value else "FALSE"
                elif hasattr(value, "isoformat"):  # a cell of type "d"
                    value = value.isoformat()
                elif isinstance(value, (int, float)):
                    value = number(value)
                print("%s!%s\t%s\t%s" % (sheet.title, cell.coordinate, text, "" if value is None else value))


def with_xlrd(book):
    import xlrd
    from xlrd.biffh import error_text_from_code
    wb = xlrd.open_workbook(book)
    for sheet in wb.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                    value = number(cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = "TRUE" if cell.value else "FALSE"
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = error_text_from_code[cell.value]
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    value = cell.value
                else:
                    continue
                print("%s!%s\t\t%s" % (sheet.name, xlrd.cellname(r, c), value))


def with_libreoffice(book, profile):
    from lo_office import opened_document
    with opened_document(book, profile) as doc:
        doc.calculateAll()
        sheets = doc.getSheets()
        for i in range(sheets.getCount()):
            sheet = sheets.getByIndex(i)
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            last = cursor.getRangeAddress()
            for r in range(last.EndRow + 1):
                for c in range(last.EndColumn + 1):
                    cell = sheet.getCellByPosition(c, r)
                    formula = cell.getFormula()
                    if not formula.startswith(("=", "{")):
                        continue
                    error = cell.getError()
                    kind = cell.FormulaResultType2  # 1 value, 2 text
                    shown = cell.getString()
                    if error or kind == 2 or shown in ("TRUE", "FALSE"):
                        value = shown
                    else:
                        value = number(cell.getValue())
                    name = cell.AbsoluteName.split(".")[-1].replace("$", "")
                    print("%s!%s\t%s\t%s" % (sheet.getName(), name, formula, value))


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "openpyxl":
        with_openpyxl(sys.argv[2])
    elif mode == "xlrd":
        with_xlrd(sys.argv[2])
    else:
        with_libreoffice(sys.argv[2], sys.argv[3])
