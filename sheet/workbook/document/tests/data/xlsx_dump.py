# What openpyxl reads of an .xlsx that LibreOffice converted: sheet names and states, cell values
# and formulas, and the fonts and number formats of the cells, for comparing two conversions.
import sys
from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet", ws.title, ws.sheet_state)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print("cell", ws.title, c.coordinate, repr(c.value), c.font.name, c.font.sz, c.font.b, c.font.i,
                      c.number_format)
    print("merged", ws.title, sorted(str(r) for r in ws.merged_cells.ranges))
