# The non-blank cells python3-xlrd reads of an .xls as JSON: [sheet, row, column, type, value] with
# 0-based sheet, row and column; xlrd's types (1 text, 2 number, 3 date, 4 Boolean, 5 error).
import json
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1])
cells = []
for index, s in enumerate(book.sheets()):
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                cells.append([index, r, c, cell.ctype, cell.value])
print(json.dumps(cells))
