# An .xlsx with one formula per row in column A (the formulas are the arguments after the file),
# for LibreOffice to turn into an .xls: it stores the analysis functions through the add-in book
# and names some newer ones with the future-function prefix.
import sys
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
for row, formula in enumerate(sys.argv[2:], start=1):
    sheet.cell(row, 1, formula)
book.save(sys.argv[1])
