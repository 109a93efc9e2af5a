# The cells of every sheet of an .xls as python3-xlrd reads them: sheet, row, column, type and value
# (dates as ISO text), one line each, and the number format of each dated cell.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in book.sheets():
    print("sheet %s" % s.name)
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(value, book.datemode).isoformat()
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                value = repr(value)
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            print("%s %d %d %d %s fmt %s" % (s.name, r + 1, c + 1, cell.ctype, value, fmt))
