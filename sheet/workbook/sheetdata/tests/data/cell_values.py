# Prints every number and blank cell of the first sheet as xlrd reads it, with the row's height
# and hidden flag: "cell row column kind value xf" and "row row height hidden".
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BLANK):
            print("cell", r, c, cell.ctype, "%.17g" % (cell.value or 0), cell.xf_index)
for r, info in sorted(sheet.rowinfo_map.items()):
    print("row", r, info.height, info.hidden)
