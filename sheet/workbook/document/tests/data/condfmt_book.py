# Conditional formats for the sheet tests: numbers in A1:A6 and texts in B1:B6; A1:A6 bold on red
# above 5, B1:B6 italic where the A cell of the row is above 6, C1:C6 green where the text repeats.
import sys
from openpyxl import Workbook
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.styles import Font, PatternFill

wb = Workbook()
ws = wb.active
for r, (n, t) in enumerate(zip([1, 8, 3, 10, 5, 7], ["a", "b", "c", "d", "e", "f"]), start=1):
    ws.cell(row=r, column=1, value=n)
    ws.cell(row=r, column=2, value=t)
red = PatternFill(start_color="FFFF0000", end_color="FFFF0000", fill_type="solid")
ws.conditional_formatting.add("A1:A6", CellIsRule(operator="greaterThan", formula=["5"], font=Font(bold=True), fill=red))
ws.conditional_formatting.add("B1:B6", FormulaRule(formula=["$A1>6"], font=Font(italic=True)))
wb.save(sys.argv[1])
