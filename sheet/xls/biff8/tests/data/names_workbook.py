"""Names and formulas across sheets: `write PATH` makes an .xlsx with a global name, a sheet-local
name, a print area, formulas down a column, an array formula and 3-D references; `dump PATH` prints
what python3-xlrd reads of an .xls (names with their scopes and formulas, cell values, external
books and sheet references), one line each."""
import sys

from openpyxl import Workbook
from openpyxl.workbook.defined_name import DefinedName


def write(path):
    wb = Workbook()
    d = wb.active
    d.title = "Data"
    c = wb.create_sheet("Calc")
    for r in range(1, 7):
        d.cell(row=r, column=1, value=r * 3)
        d.cell(row=r, column=2, value="=A%d*2+1" % r)
    d["C1"] = "=A1:A3*10"
    d.formula_attributes["C1"] = {"t": "array", "ref": "C1:C3"}
    c["A1"] = "=SUM(Data!A1:A6)"
    c["A2"] = "=Rate*2"
    c["A3"] = "=SUM(Data:Calc!B1)"
    c["A4"] = "=LocalTotal+1"
    wb.defined_names.append(DefinedName("Rate", attr_text="Data!$A$1"))
    wb.defined_names.append(DefinedName("LocalTotal", localSheetId=1, attr_text="Calc!$A$1"))
    d.print_area = "A1:B6"
    wb.save(path)


def dump(path):
    import xlrd
    book = xlrd.open_workbook(path)
    out = []
    for n in book.name_obj_list:
        out.append("name %s scope %d builtin %d %s" % (n.name, n.scope, n.builtin,
                                                      n.result.text if n.result is not None else "-"))
    out.append("supbooks %s" % (book._supbook_types,))
    out.append("externsheets %s" % (book._externsheet_info,))
    for s in book.sheets():
        for r in range(s.nrows):
            out.append("%s %d %s" % (s.name, r, [s.cell_value(r, col) for col in range(s.ncols)]))
    for line in out:
        print(line)


def dumpx(path):
    from openpyxl import load_workbook
    book = load_workbook(path)
    for n in book.defined_names.definedName:
        print("name %s scope %s %s" % (n.name, n.localSheetId, n.attr_text))
    for ws in book.worksheets:
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print("%s %s %s" % (ws.title, cell.coordinate, cell.value))


if __name__ == "__main__":
    {"write": write, "dump": dump, "dumpx": dumpx}[sys.argv[1]](sys.argv[2])
