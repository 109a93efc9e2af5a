# 150 rows of 18 points (whole pixels, which LibreOffice keeps exactly) in two columns on A4 with the given margins; no header or footer.
# A fourth argument ("$1:$2") makes those rows the print titles.
import sys
from openpyxl import Workbook
from openpyxl.styles import Font

out, top, bottom = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
wb = Workbook()
ws = wb.active
ws.column_dimensions["A"].width = 12
ws.column_dimensions["B"].width = 12
for row in range(1, 151):
    ws.row_dimensions[row].height = 18
    ws.cell(row=row, column=1, value="R%03d" % row).font = Font(name="DejaVu Sans", size=10)
    ws.cell(row=row, column=2, value=row).font = Font(name="DejaVu Sans", size=10)
ws.page_setup.paperSize = ws.PAPERSIZE_A4
ws.page_setup.orientation = "portrait"
ws.page_margins.top = top
ws.page_margins.bottom = bottom
ws.page_margins.header = 0.2
ws.page_margins.footer = 0.2
ws.oddHeader.center.text = ""
if len(sys.argv) > 4:
    ws.print_title_rows = sys.argv[4]
wb.save(out)
