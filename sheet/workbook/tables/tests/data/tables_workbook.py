"""Workbooks with tables for the table part tests.

write PATH          a workbook with two tables (one with a totals row and SUBTOTAL formulas)
dump PATH           one line per table: sheet, name, ref, style, totals, columns with their totals
replace SRC DST PART FILE   SRC with the zip entry PART replaced by the bytes of FILE, as DST
part SRC PART       the bytes of one entry on standard output
shape PATH          one line per table: sheet, name, ref and column names
cells PATH          sheet, row, column, kind (f formula, n number, s text) and text of every cell
tableparts PATH     sheet number and zip entry of every table part
"""
import posixpath
import xml.etree.ElementTree as ET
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


def shape(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for name in sorted(ws.tables):
            t = ws.tables[name]
            print("%s|%s|%s|%s" % (ws.title, t.displayName, t.ref, ",".join(c.name for c in t.tableColumns)))


def replace(src, dst, part, new_file):
    with open(new_file, "rb") as f:
        data = f.read()
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, data if item.filename == part else zin.read(item.filename))


def part(src, name):
    with zipfile.ZipFile(src) as z:
        sys.stdout.buffer.write(z.read(name))


def cells(path):
    wb = openpyxl.load_workbook(path)
    for n, ws in enumerate(wb.worksheets, 1):
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                if isinstance(c.value, str):
                    kind = "f" if c.value.startswith("=") else "s"
                elif isinstance(c.value, (int, float)):
                    kind = "n"
                else:
                    continue
                print("%d\t%d\t%d\t%s\t%s" % (n, c.row, c.column, kind, c.value))


REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def targets(z, part):
    rels = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if rels not in z.namelist():
        return {}
    result = {}
    for r in ET.fromstring(z.read(rels)).iter(REL):
        target = r.get("Target")
        name = target.lstrip("/") if target.startswith("/") else posixpath.normpath(
            posixpath.join(posixpath.dirname(part), target))
        result[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], name)
    return result


def tableparts(path):
    with zipfile.ZipFile(path) as z:
        book = "xl/workbook.xml"
        rels = targets(z, book)
        sheets = ET.fromstring(z.read(book)).find(MAIN + "sheets")
        for n, sheet in enumerate(sheets, 1):
            part = rels[sheet.get(R_ID)][1]
            for kind, target in sorted(targets(z, part).values()):
                if kind == "table":
                    print("%d\t%s" % (n, target))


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
    elif command == "shape":
        shape(sys.argv[2])
    elif command == "cells":
        cells(sys.argv[2])
    elif command == "tableparts":
        tableparts(sys.argv[2])
