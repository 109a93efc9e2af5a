# An .xlsx with numbers, formulas beside them and array formulas over both: a one-cell sum of
# products and a three-cell block, for LibreOffice to turn into an .xls.
import sys
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Arrays"
for row in range(1, 6):
    sheet.cell(row, 1, row)
    sheet.cell(row, 2, "=A%d*2+$A$1" % row)
sheet["D1"] = "=SUM(A1:A5*B1:B5)"
sheet.formula_attributes["D1"] = {"t": "array", "ref": "D1"}
sheet["E1"] = "=A1:A3*10+B1:B3"
sheet.formula_attributes["E1"] = {"t": "array", "ref": "E1:E3"}
book.save(sys.argv[1])
