# Writes an .xlsx with list validations whose items come from a range on the sheet, a name over
# another sheet and a literal list, and a whole-number rule, each over cells with valid and
# invalid values; LibreOffice turns it into the .xls the tests open.
import sys
import openpyxl
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

book = openpyxl.Workbook()
plant = book.active
plant.title = "Plant"
units = book.create_sheet("Units")
for row, item in enumerate(["pump", "valve", "fan"], start=1):
    plant.cell(row=row, column=6, value=item)  # F1:F3
for row, unit in enumerate(["bar", "kPa"], start=1):
    units.cell(row=row, column=1, value=unit)  # Units!A1:A2
book.defined_names.append(DefinedName("UnitList", attr_text="Units!$A$1:$A$2"))

from_range = DataValidation(type="list", formula1="$F$1:$F$3", allow_blank=True)
from_name = DataValidation(type="list", formula1="UnitList", allow_blank=True)
literal = DataValidation(type="list", formula1='"on,off"', allow_blank=True)
whole = DataValidation(type="whole", operator="between", formula1="1", formula2="10", allow_blank=True)
for rule, cells in ((from_range, "A2:A5"), (from_name, "B2:B5"), (literal, "C2:C5"), (whole, "D2:D5")):
    plant.add_data_validation(rule)
    rule.add(cells)
for row, values in enumerate([("pump", "bar", "on", 5), ("pipe", "psi", "maybe", 20), ("fan", "kPa", "off", 0)],
                             start=2):
    for col, value in enumerate(values, start=1):
        plant.cell(row=row, column=col, value=value)

other = DataValidation(type="whole", operator="greaterThan", formula1="0", allow_blank=True)
units.add_data_validation(other)
other.add("C1:C3")
units["C1"], units["C2"], units["C3"] = 4, -1, -2
book.save(sys.argv[1])
