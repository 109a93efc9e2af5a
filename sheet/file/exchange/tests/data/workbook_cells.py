# Reads or writes workbooks for the worksheet exchange tests: openpyxl for .xlsx, xlrd for .xls.
#   read FILE      prints "sheet<TAB>name" per sheet, then "sheet<TAB>A1<TAB>kind<TAB>value" per cell
#                  (kind s, n or b), sheets in order
#   write FILE     writes the fixture workbook (.xlsx) the reader tests expect
import sys


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def cell_line(sheet, name, value):
    if isinstance(value, bool):
        kind, text = "b", "1" if value else "0"
    elif isinstance(value, (int, float)):
        kind, text = "n", repr(float(value))
    else:
        kind, text = "s", escaped(str(value))
    print("\t".join([sheet, name, kind, text]))


def read_xlsx(path):
    import openpyxl
    # Formulas as the values their file keeps, as xlrd reads them.
    book = openpyxl.load_workbook(path, data_only=True)
    for sheet in book.worksheets:
        print("sheet\t" + sheet.title)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cell_line(sheet.title, cell.coordinate, cell.value)


def read_xls(path):
    import xlrd
    from xlrd.formula import cellname
    book = xlrd.open_workbook(path)
    for sheet in book.sheets():
        print("sheet\t" + sheet.name)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = bool(cell.value)
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code[cell.value]
                else:
                    value = cell.value
                cell_line(sheet.name, cellname(r, c), value)


def write(path):
    import openpyxl
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Data"
    first["A1"] = "name"
    first["B1"] = 42
    first["C1"] = 0.1
    first["D1"] = True
    first["A2"] = "温度 <&> \"q\""
    first["B2"] = -1.5e-7
    first["C2"] = "  two\nlines "
    first["D2"] = False
    first["A5"] = "far"
    first["B1"].font = openpyxl.styles.Font(bold=True)
    second = book.create_sheet("KvTRENDDEF")
    second["A1"] = "TABNAME"
    second["B3"] = 7
    book.save(path)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[2].lower().endswith(".xls"):
        read_xls(sys.argv[2])
    else:
        read_xlsx(sys.argv[2])
