"""Workbooks with tables for the table part tests.

write PATH          a workbook with two tables (one with a totals row and SUBTOTAL formulas)
dump PATH           one line per table: sheet, name, ref, style, totals, columns with their totals
replace SRC DST PART FILE   SRC with the zip entry PART replaced by the bytes of FILE, as DST
part SRC PART       the bytes of one entry on standard output
"""
import sys
import zipfile

import openpyxl
from openpyxl.worksheet.filters import AutoFilter
from openpyxl.worksheet.table import Table, TableColumn, TableFormula, TableStyleInfo


def write(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Region", "Amount", "Cost"])
    for i, region in enumerate(["North", "South", "East"]):
        ws.append([region, 100 + i, 40 + i])
    ws.append(["Total", "=SUBTOTAL(109,Sales[Amount])", "=SUM(Sales[Cost])/2"])
    sales = Table(displayName="Sales", ref="A1:C5", totalsRowCount=1)
    sales.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    sales.autoFilter = AutoFilter(ref="A1:C4")
    sales.tableColumns = [
        TableColumn(id=1, name="Region", totalsRowLabel="Total"),
        TableColumn(id=2, name="Amount", totalsRowFunction="sum"),
        TableColumn(id=3, name="Cost", totalsRowFunction="custom",
                    totalsRowFormula=TableFormula(attr_text="SUM(Sales[Cost])/2")),
    ]
    ws.add_table(sales)
    other = wb.create_sheet("Other")
    other.append(["Item", "Count"])
    other.append(["a", 1])
    other.append(["b", 2])
    plain = Table(displayName="Items", ref="A1:B3")
    plain.tableStyleInfo = TableStyleInfo(name="TableStyleLight1", showColumnStripes=True)
    other.add_table(plain)
    wb.save(path)


def dump(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for name in sorted(ws.tables):
            t = ws.tables[name]
            style = t.tableStyleInfo
            cols = ",".join(
                "%s:%s:%s" % (c.name, c.totalsRowFunction or "", c.totalsRowLabel or "") for c in t.tableColumns)
            print("%s|%s|%s|%s|%s|%s|%s" % (ws.title, t.displayName, t.ref,
                                           style.name if style else "", bool(style.showRowStripes) if style else "",
                                           t.totalsRowCount or 0, cols))


def replace(src, dst, part, new_file):
    with open(new_file, "rb") as f:
        data = f.read()
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, data if item.filename == part else zin.read(item.filename))


def part(src, name):
    with zipfile.ZipFile(src) as z:
        sys.stdout.buffer.write(z.read(name))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "write":
        write(sys.argv[2])
    elif command == "dump":
        dump(sys.argv[2])
    elif command == "replace":
        replace(*sys.argv[2:6])
    elif command == "part":
        part(sys.argv[2], sys.argv[3])
