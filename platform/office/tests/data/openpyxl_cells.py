# Reads or writes workbooks with openpyxl for the office tests.
#   read FILE      prints "sheet<TAB>A1<TAB>kind<TAB>value" per cell (kind s, n or b), sheets in order
#   write FILE     writes the fixture workbook the reader tests expect
import sys
import openpyxl


def read(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print("sheet\t" + sheet.title)
        for row in sheet.iter_rows():
            for cell in row:
                v = cell.value
                if v is None:
                    continue
                if isinstance(v, bool):
                    kind, text = "b", "1" if v else "0"
                elif isinstance(v, (int, float)):
                    kind, text = "n", repr(float(v))
                else:
                    kind, text = "s", str(v).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
                print("\t".join([sheet.title, cell.coordinate, kind, text]))


def write(path):
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Data"
    first["A1"] = "name"
    first["B1"] = 42
    first["C1"] = 0.1
    first["D1"] = True
    first["A2"] = "温度 <&> \"q\""
    first["B2"] = -1.5e-7
    first["C2"] = "  two\nlines "
    first["D2"] = False
    first["A5"] = "far"
    first["B1"].font = openpyxl.styles.Font(bold=True)
    second = book.create_sheet("KvTRENDDEF")
    second["A1"] = "TABNAME"
    second["B3"] = 7
    book.save(path)


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
