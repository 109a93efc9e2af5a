# An .xlsx with texts, numbers and a total formula, for LibreOffice to turn into an .xls.
import sys
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Data"
for row, (name, value) in enumerate([("pump", 4), ("valve", 6), ("fan", 2.5)], start=1):
    sheet.cell(row, 1, name)
    sheet.cell(row, 2, value)
sheet.cell(4, 1, "total")
sheet.cell(4, 2, "=SUM(B1:B3)")
book.create_sheet("Notes").cell(1, 1, "kept")
book.save(sys.argv[1])
