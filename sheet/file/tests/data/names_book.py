"""Defined names for the file object's tests: `write PATH` makes an .xlsx (for LibreOffice to turn
into an .xls) with workbook and sheet names, a print area, print titles, a name with a comment and
formulas that use the names; `dump PATH` prints what python3-xlrd reads of an .xls: each name with
its scope, built-in flag and what its formula evaluates to, then the cells of every sheet."""
import sys


def write(path):
    from openpyxl import Workbook
    from openpyxl.workbook.defined_name import DefinedName
    wb = Workbook()
    c = wb.active
    c.title = "Calc"
    d = wb.create_sheet("Data")
    d["A1"] = "Item"
    d["B1"] = "Value"
    for r, v in enumerate([3, 5, 7, 11], start=2):
        d.cell(row=r, column=1, value="item%d" % r)
        d.cell(row=r, column=2, value=v)
    c["A1"] = 100
    c["B1"] = "=Rate*2"
    c["B2"] = "=SUM(Values)"
    c["B3"] = "=LocalBase+1"
    c["B4"] = "=Scaled"
    wb.defined_names.append(DefinedName("Rate", attr_text="Data!$B$2"))
    wb.defined_names.append(DefinedName("Values", attr_text="Data!$B$2:$B$5", comment="the measured values"))
    wb.defined_names.append(DefinedName("Scaled", attr_text="Data!$B$3*10"))
    wb.defined_names.append(DefinedName("LocalBase", localSheetId=0, attr_text="Calc!$A$1"))
    d.print_area = "A1:B5"
    d.print_title_rows = "1:1"
    wb.save(path)


def dump(path):
    import xlrd
    book = xlrd.open_workbook(path)
    lines = []
    for n in book.name_obj_list:
        value = "-"
        if n.result is not None:
            if n.result.kind == xlrd.oREF or n.result.kind == xlrd.oREL:
                value = " ".join("%d:%d-%d:%d-%d" % (r.shtxlo, r.rowxlo, r.rowxhi, r.colxlo, r.colxhi)
                                 for r in n.result.value)
            else:
                value = repr(n.result.value)
        lines.append("name %s scope %d builtin %d %s" % (n.name, n.scope, n.builtin, value))
    for key in sorted(book.name_map):
        lines.append("map %s %d" % (key, len(book.name_map[key])))
    for s in book.sheets():
        for r in range(s.nrows):
            lines.append("%s %d %s" % (s.name, r, [s.cell_value(r, col) for col in range(s.ncols)]))
    print("\n".join(lines))


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
