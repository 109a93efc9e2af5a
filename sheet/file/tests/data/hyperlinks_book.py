# An .xlsx with cell hyperlinks (an address, a place in the workbook, a link with a
# tooltip) and manual row and column breaks, for LibreOffice to turn into an .xls.
import sys
import openpyxl
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.worksheet.pagebreak import Break

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Links"
for row in range(1, 13):
    for col in range(1, 6):
        sheet.cell(row, col, "r%dc%d" % (row, col))
sheet["B2"].hyperlink = "https://example.org/pump"
sheet["D5"].hyperlink = Hyperlink(ref="D5", location="Links!A1")
sheet["B8"].hyperlink = Hyperlink(ref="B8", target="https://example.org/valve", tooltip="valve page")
sheet.row_breaks.append(Break(id=4))
sheet.row_breaks.append(Break(id=10))
sheet.col_breaks.append(Break(id=2))
book.save(sys.argv[1])
