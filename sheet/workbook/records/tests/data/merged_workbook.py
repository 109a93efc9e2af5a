# "write BOOK.xlsx": a one-sheet workbook with 600 merged areas (more than one MERGEDCELLS record
# holds), some touching each other. "read BOOK.xlsx": prints each merged area of the first sheet as
# "first-row first-col last-row last-col", 0-based, sorted.
import sys
import openpyxl

mode, path = sys.argv[1], sys.argv[2]
if mode == "write":
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Merged"
    for i in range(600):
        row, col = 1 + (i // 20) * 3, 1 + (i % 20) * 3
        sheet.cell(row=row, column=col, value=i)
        sheet.merge_cells(start_row=row, start_column=col, end_row=row + 1 + i % 2, end_column=col + 1)
    sheet.merge_cells("A100:Z100")
    book.save(path)
else:
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    out = sorted((r.min_row - 1, r.min_col - 1, r.max_row - 1, r.max_col - 1) for r in sheet.merged_cells.ranges)
    for r in out:
        print("%d %d %d %d" % r)
