# An .xlsx with one number per row in column A, each under its own number format, for
# LibreOffice to turn into an .xls.
import sys
import openpyxl

FORMATS = ["General", "0.00", "#,##0", "0%", "0.00E+00", "yyyy/mm/dd", "h:mm:ss",
           "yyyy/mm/dd hh:mm", "@"]

book = openpyxl.Workbook()
sheet = book.active
for row, fmt in enumerate(FORMATS, start=1):
    cell = sheet.cell(row, 1, 45000.25)
    cell.number_format = fmt
book.save(sys.argv[1])
