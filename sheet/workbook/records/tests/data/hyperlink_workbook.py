# Writes a one-sheet workbook with a web link with a screen tip, a link to a cell of the workbook
# and a link to a file two folders up; the other cells of A1:E10 hold text, so that links moved
# onto them keep a cell.
import sys
import openpyxl
from openpyxl.worksheet.hyperlink import Hyperlink

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Links"
ws["A1"] = "web"
ws["A1"].hyperlink = Hyperlink(ref="A1", target="https://example.com/plant?id=3", tooltip="Open the plant page")
ws["B3"] = "place"
ws["B3"].hyperlink = Hyperlink(ref="B3", location="Links!D5")
ws["C2"] = "file"
ws["C2"].hyperlink = Hyperlink(ref="C2", target="../../data/report.xls")
for row in ws.iter_rows(min_row=1, max_row=10, max_col=5):
    for cell in row:
        if cell.value is None:
            cell.value = "x"
wb.save(sys.argv[1])
