# A workbook of looks that a save must keep, and what openpyxl reads of them.
#   looks_book.py write OUT   the workbook, written by openpyxl
#   looks_book.py dump IN     one line per look: fit, valid and tab
# "Fit" fits its print on one page without a pageSetup element, "Checks" validates cells away from
# A1 with relative references, "Tabs" has a theme tab colour.
import sys


def write(path):
    import openpyxl
    from openpyxl.styles import Color
    from openpyxl.worksheet.datavalidation import DataValidation
    wb = openpyxl.Workbook()
    fit = wb.active
    fit.title = "Fit"
    fit["A1"] = 1
    fit.sheet_properties.pageSetUpPr.fitToPage = True
    checks = wb.create_sheet("Checks")
    for row in range(3, 7):
        checks.cell(row, 8, row)
        checks.cell(row, 9, row * 2)
    custom = DataValidation(type="custom", formula1="ISNUMBER(I4)")
    custom.add("H3:H6")
    checks.add_data_validation(custom)
    bounded = DataValidation(type="whole", operator="between", formula1="I3", formula2="$I$6+H2")
    bounded.add("J3:J6")
    checks.add_data_validation(bounded)
    tabs = wb.create_sheet("Tabs")
    tabs["A1"] = 1
    tabs.sheet_properties.tabColor = Color(theme=6)
    wb.save(path)


def color(c):
    if c is None:
        return "none"
    if c.type == "rgb":
        return c.rgb
    if c.type == "theme":
        return "theme%d" % c.theme
    return "index%d" % c.indexed


def dump(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        setup = ws.sheet_properties.pageSetUpPr
        if setup is not None and setup.fitToPage:
            wide, tall = ws.page_setup.fitToWidth, ws.page_setup.fitToHeight
            print("fit %s %s %s" % (ws.title, 1 if wide is None else wide, 1 if tall is None else tall))
        # LibreOffice gives a custom rule a second formula "0", which no rule of that type uses.
        for dv in ws.data_validations.dataValidation:
            second = dv.formula2 if dv.type != "custom" else None
            print("valid %s!%s %s %s %s" % (ws.title, dv.sqref, dv.type, dv.formula1, second or ""))
        if ws.sheet_properties.tabColor is not None:
            print("tab %s %s" % (ws.title, color(ws.sheet_properties.tabColor)))


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
