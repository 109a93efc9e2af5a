"""A drop-down list whose items are on another sheet: `write PATH` makes the .xlsx, `dump PATH`
prints each validation of an .xlsx (sheet, cells, kind, first formula), one line each."""
import sys


def write(path):
    from openpyxl import Workbook
    from openpyxl.worksheet.datavalidation import DataValidation
    wb = Workbook()
    main = wb.active
    main.title = "Main"
    lists = wb.create_sheet("Lists")
    for i, v in enumerate(["red", "green", "blue"]):
        lists.cell(row=i + 1, column=1, value=v)
    dv = DataValidation(type="list", formula1="Lists!$A$1:$A$3")
    main.add_data_validation(dv)
    dv.add("B2:B6")
    main["B2"] = "green"
    wb.save(path)


def dump(path):
    from openpyxl import load_workbook
    for ws in load_workbook(path).worksheets:
        for dv in ws.data_validations.dataValidation:
            print("%s %s %s %s" % (ws.title, dv.sqref, dv.type, dv.formula1))


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
