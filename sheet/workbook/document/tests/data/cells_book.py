# A sheet of every kind of cell for the cell list tests: integers and quarters side by side (MULRK
# runs), integers too large for an RK form, shared texts, Booleans, errors, formulas giving numbers, texts
# and Booleans, formatted blanks side by side (MULBLANK runs) and dates, down to the last row that a
# binary workbook holds.
import sys
from openpyxl import Workbook
from openpyxl.styles import PatternFill

ROWS = 65536
wb = Workbook()
ws = wb.active
ws.title = "Cells"
fill = PatternFill("solid", fgColor="FFCC00")
errors = ["#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!"]
for r in range(1, ROWS + 1):
    ws.cell(row=r, column=1, value=r)
    ws.cell(row=r, column=2, value=r / 4)
    ws.cell(row=r, column=3, value=600000000 + r)
    if r <= 300:
        ws.cell(row=r, column=4, value="text %d" % (r % 7))
        ws.cell(row=r, column=5, value=(r % 2 == 0))
        ws.cell(row=r, column=6, value=errors[r % len(errors)]).data_type = "e"
        ws.cell(row=r, column=7, value="=A%d*2" % r)
        ws.cell(row=r, column=8, value='=D%d&"!"' % r)
        ws.cell(row=r, column=9, value="=A%d>150" % r)
        ws.cell(row=r, column=10).fill = fill
        ws.cell(row=r, column=11).fill = fill
        date = ws.cell(row=r, column=12, value=40000 + r)
        date.number_format = "yyyy-mm-dd"
wb.save(sys.argv[1])
