# Prints every cell right of column A (the formulas) of the first sheet as xlrd reads it: row,
# column, kind and value.
import sys
import xlrd

sys.stdout.reconfigure(encoding="utf-8")

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(1, sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_TEXT:
            value = "%d:%s" % (len(value), value[:8])
        else:
            value = "%.17g" % value
        print(r, c, cell.ctype, value)
