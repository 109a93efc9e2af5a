# An .xlsx with a column of numbers, formulas filled down beside them (LibreOffice writes them as a
# shared formula in .xls), an array formula, a whole-number validation and a conditional format,
# for LibreOffice to turn into an .xls.
import sys
import openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import PatternFill
from openpyxl.worksheet.datavalidation import DataValidation

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Rules"
for row in range(1, 6):
    sheet.cell(row, 1, row)
    sheet.cell(row, 2, "=A%d*2+$A$1" % row)
sheet["D1"] = "=SUM(A1:A5*B1:B5)"
sheet.formula_attributes["D1"] = {"t": "array", "ref": "D1"}
check = DataValidation(type="whole", operator="between", formula1="0", formula2="100")
check.add("A1:A5")
sheet.add_data_validation(check)
sheet.conditional_formatting.add("B1:B5", CellIsRule(operator="greaterThan", formula=["A1*3"],
                                                     fill=PatternFill("solid", start_color="FFFF00")))
book.save(sys.argv[1])
