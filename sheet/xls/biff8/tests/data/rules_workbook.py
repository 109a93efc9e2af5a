"""Conditional formats and data validations of one sheet: `write PATH` makes an .xlsx with rules that
the binary format holds; `dump PATH` prints every rule and validation of an .xlsx, one normalised
line each, sorted."""
import os
import sys

from openpyxl import Workbook, load_workbook
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.worksheet.datavalidation import DataValidation

# The normalised differential format of the conditional-format records' own script.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../workbook/condfmt/tests/data"))
from cf_records_workbook import dxf_text  # noqa: E402


def write(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "Rules"
    for row in range(1, 21):
        for col in range(1, 12):
            ws.cell(row=row, column=col, value=(row * 7 + col * 3) % 13)
    red = PatternFill(start_color="FFC7CE", end_color="FFC7CE", fill_type="solid")
    green = PatternFill(start_color="C6EFCE", end_color="C6EFCE", fill_type="solid")
    cf = ws.conditional_formatting
    cf.add("A1:A20", CellIsRule(operator="between", formula=["3", "7"], fill=red,
                                font=Font(bold=True, color="9C0006")))
    cf.add("A1:A20", CellIsRule(operator="greaterThan", formula=["$K$1"], font=Font(italic=True)))
    cf.add("B1:B20", FormulaRule(formula=["MOD(ROW(B1),2)=0"], fill=green,
                                 border=Border(left=Side(style="thin", color="FF0000"),
                                               bottom=Side(style="double", color="0000FF"))))
    cf.add("C1:C20 E1:E5", CellIsRule(operator="notEqual", formula=["4"], font=Font(strike=True)))
    checks = [
        ("L1:L10 N1:N3", DataValidation(type="list", formula1='"red,green,blue"', allow_blank=True,
                                        showInputMessage=True, promptTitle="Colour", prompt="Pick a colour")),
        ("M1:M20", DataValidation(type="whole", operator="between", formula1="1", formula2="10",
                                  showErrorMessage=True, errorTitle="Out of range", error="1 to 10",
                                  errorStyle="warning")),
        ("O2", DataValidation(type="decimal", operator="greaterThanOrEqual", formula1="$A$1*2")),
        ("P1:P5", DataValidation(type="custom", formula1="ISNUMBER(P1)", showErrorMessage=True)),
        ("Q1:Q100", DataValidation(type="list", formula1="$A$1:$A$10")),
    ]
    for ranges, dv in checks:
        ws.add_data_validation(dv)
        for r in ranges.split():
            dv.add(r)
    wb.save(path)


def dump(path):
    ws = load_workbook(path).active
    lines = []
    for cf in ws.conditional_formatting:
        for r in cf.rules:
            lines.append(" ".join(["cf", " ".join(sorted(str(cf.sqref).split())), r.type, str(r.operator),
                                   "|".join(r.formula or []), dxf_text(r.dxf)]))
    for dv in ws.data_validations.dataValidation:
        lines.append(" | ".join(str(x) for x in (
            "dv", " ".join(sorted(str(dv.sqref).split())), dv.type, dv.operator, dv.formula1, dv.formula2,
            bool(dv.allow_blank), bool(dv.showInputMessage), bool(dv.showErrorMessage), dv.errorStyle,
            dv.promptTitle, dv.prompt, dv.errorTitle, dv.error)))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
