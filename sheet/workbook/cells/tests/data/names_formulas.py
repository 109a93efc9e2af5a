"""Names and whole-range formulas: `write PATH` makes an .xlsx with a global name, a sheet-local
name, a print area, a name over a formula, formulas down a column, an array formula, a data table
and a list validation whose items are on another sheet; `dump PATH` prints what python3-xlrd reads
of an .xls (names with scope and value, cell values), `dumpx PATH` what openpyxl reads of an .xlsx
(names, formulas with their kinds and ranges, validations), one line each."""
import sys


def write(path):
    from openpyxl import Workbook
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    wb = Workbook()
    d = wb.active
    d.title = "Data"
    c = wb.create_sheet("Calc")
    lists = wb.create_sheet("Lists")
    for r in range(1, 7):
        d.cell(row=r, column=1, value=r * 3)
        d.cell(row=r, column=2, value="=A%d*2+1" % r)
    d["C1"] = "=A1:A3*10"
    d.formula_attributes["C1"] = {"t": "array", "ref": "C1:C3"}
    for i, v in enumerate(["red", "green", "blue"]):
        lists.cell(row=i + 1, column=1, value=v)
    dv = DataValidation(type="list", formula1="Lists!$A$1:$A$3")
    d.add_data_validation(dv)
    dv.add("D1:D5")
    d["F1"] = 1
    d["G1"] = "=F1*2"
    for i in range(3):
        d.cell(row=2 + i, column=6, value=i + 5)
    d["G2"] = "=TABLE(,F1)"
    d.formula_attributes["G2"] = {"t": "dataTable", "ref": "G2:G4", "r1": "F1"}
    c["A1"] = "=SUM(Data!A1:A6)"
    c["A2"] = "=Rate*2"
    c["A3"] = "=Doubled+LocalTotal"
    wb.defined_names.append(DefinedName("Rate", attr_text="Data!$A$1"))
    wb.defined_names.append(DefinedName("Doubled", attr_text="Data!$A$2*2"))
    wb.defined_names.append(DefinedName("LocalTotal", localSheetId=1, attr_text="Calc!$A$1"))
    d.print_area = "A1:B6"
    wb.save(path)


def dump(path):
    import xlrd
    book = xlrd.open_workbook(path)
    for n in book.name_obj_list:
        value = "-"
        if n.result is not None:
            value = n.result.text if n.result.text else str(n.result.value)
        print("name %s scope %d builtin %d hidden %d %s" % (n.name, n.scope, n.builtin, n.hidden, value))
    for s in book.sheets():
        for r in range(s.nrows):
            print("%s %d %s" % (s.name, r, [s.cell_value(r, col) for col in range(s.ncols)]))


def dumpx(path):
    from openpyxl import load_workbook
    book = load_workbook(path)
    for n in book.defined_names.definedName:
        print("name %s scope %s %s" % (n.name, n.localSheetId, n.attr_text))
    for ws in book.worksheets:
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print("%s %s %s %s" % (ws.title, cell.coordinate, cell.value,
                                           ws.formula_attributes.get(cell.coordinate, "")))
        for dv in ws.data_validations.dataValidation:
            print("%s validation %s %s %s" % (ws.title, dv.sqref, dv.type, dv.formula1))


if __name__ == "__main__":
    {"write": write, "dump": dump, "dumpx": dumpx}[sys.argv[1]](sys.argv[2])
