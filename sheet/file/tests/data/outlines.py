# The outline of the first sheet of an .xls as python3-xlrd reads it: for each row and column
# with settings its level, hidden and collapsed flags, one line each, and the summary sides.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
for r in sorted(s.rowinfo_map):
    i = s.rowinfo_map[r]
    print("row %d level %d hidden %d collapsed %d" % (r + 1, i.outline_level, i.hidden, i.outline_group_starts_ends))
for c in sorted(s.colinfo_map):
    i = s.colinfo_map[c]
    print("col %d level %d hidden %d collapsed %d" % (c + 1, i.outline_level, i.hidden, i.collapsed))
