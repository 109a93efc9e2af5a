# A workbook for the virtual-reading tests, written as .xlsx for LibreOffice to turn into .xls:
# numbers (whole, fractional, large), texts (shared, repeated, long enough for the string table to
# go on in CONTINUE records, with characters outside Latin-1), formulas whose results are numbers,
# texts, empty texts, Booleans and errors, dates, merged cells, an array formula, and a second and third sheet.
import sys
from datetime import date, datetime
from openpyxl import Workbook

wb = Workbook()
first = wb.active
first.title = "Values"
for r in range(1, 301):
    first.cell(row=r, column=1, value=r)
    first.cell(row=r, column=2, value=r * 0.1)
    first.cell(row=r, column=3, value="text %d %s" % (r, "ü€漢" * (r % 7)))
    first.cell(row=r, column=4, value="repeated")
    first.cell(row=r, column=5, value=10 ** (r % 20) + 0.5)
first["F1"] = "=A1*2"
first["F2"] = '=C1&"!"'
first["F3"] = '=""'
first["F4"] = "=A1>0"
first["F5"] = "=1/0"
first["F6"] = "=NA()"
first["F7"] = "=SQRT(-1)"
first["F8"] = "=A1<0"
first["F9"] = '=REPT("long",100)'
first["G1"] = date(2024, 2, 29)
first["G1"].number_format = "yyyy-mm-dd"
first["G2"] = datetime(1999, 12, 31, 23, 59, 30)
first["G2"].number_format = "yyyy-mm-dd hh:mm:ss"
first["G3"] = -123456789.125
first["G4"] = True
first["H1"] = "merged"
first.merge_cells("H1:I3")
first.merge_cells("J5:K5")
first["J5"] = 5
first["L1"] = "=A1:A3*2"
first.formula_attributes["L1"] = {"t": "array", "ref": "L1:L3"}

second = wb.create_sheet("Second")
for r in range(1, 51):
    for c in range(1, 6):
        second.cell(row=r, column=c, value=(r - 1) * 5 + c)
second["F1"] = "=SUM(A1:E50)"

third = wb.create_sheet("Third")
third["A1"] = "third"
third["B2"] = 2.5
wb.save(sys.argv[1])
