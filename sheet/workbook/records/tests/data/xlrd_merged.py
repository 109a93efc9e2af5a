# Prints the merged areas python3-xlrd reads from the first sheet of an .xls file, as
# "first-row first-col last-row last-col", 0-based inclusive, sorted.
import sys
import xlrd

sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
for r in sorted((r[0], r[2], r[1] - 1, r[3] - 1) for r in sheet.merged_cells):
    print("%d %d %d %d" % r)
