# The cells python3-xlrd reads of an .xls, one line each: sheet, row, column, type, value and
# whether the cell's XF has a fill.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for s in book.sheets():
    out.append("sheet %s rows %d cols %d" % (s.name, s.nrows, s.ncols))
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                filled = book.xf_list[cell.xf_index].background.fill_pattern
                out.append("%d %d %d %r %d" % (r, c, cell.ctype, cell.value, filled))
print("\n".join(out))
