"""Data validations for the record round trip: `write PATH` makes an .xlsx with validations of many
kinds; `dump PATH` prints each validation of an .xlsx, one normalised line each, sorted."""
import sys

from openpyxl import Workbook, load_workbook
from openpyxl.worksheet.datavalidation import DataValidation


def write(path):
    wb = Workbook()
    ws = wb.active
    for row in range(1, 11):
        ws.cell(row=row, column=1, value=row)
    checks = [
        ("A1:A10 C1:C3", DataValidation(type="list", formula1='"red,green,blue"', allow_blank=True,
                                        showInputMessage=True, promptTitle="Colour", prompt="Pick a colour")),
        ("B1:B20", DataValidation(type="whole", operator="between", formula1="1", formula2="10",
                                  showErrorMessage=True, errorTitle="Out of range", error="1 to 10",
                                  errorStyle="warning")),
        ("D2", DataValidation(type="decimal", operator="greaterThanOrEqual", formula1="$A$1*2")),
        ("E1:E5", DataValidation(type="custom", formula1="ISNUMBER(E1)", showErrorMessage=True)),
        ("F1:F4", DataValidation(type="textLength", operator="lessThan", formula1="5", errorStyle="information",
                                 showErrorMessage=True)),
        ("G1:G100", DataValidation(type="list", formula1="$A$1:$A$10")),
        ("H1", DataValidation(type="date", operator="notBetween", formula1="DATE(2020,1,1)", formula2="44000")),
    ]
    for ranges, dv in checks:
        ws.add_data_validation(dv)
        for r in ranges.split():
            dv.add(r)
    wb.save(path)


def dump(path):
    ws = load_workbook(path).active
    lines = []
    for dv in ws.data_validations.dataValidation:
        lines.append(" | ".join(str(x) for x in (
            " ".join(sorted(str(dv.sqref).split())), dv.type, dv.operator, dv.formula1, dv.formula2,
            bool(dv.allow_blank), bool(dv.showInputMessage), bool(dv.showErrorMessage), dv.errorStyle,
            dv.promptTitle, dv.prompt, dv.errorTitle, dv.error, bool(dv.showDropDown))))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
