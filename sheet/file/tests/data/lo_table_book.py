# A workbook with two what-if tables made by LibreOffice's Multiple Operations, saved as .xls and
# as the CSV of LibreOffice's own results. A one-input table over D2:E5 (its formula in
# E1 reads the input G1 through G2) and a two-input table over A10:D13 (its corner formula reads
# the inputs H1 and H2 through H3). Arguments: the folder to write "tables.xls" and "tables.csv" into.
import os
import sys

import uno
from com.sun.star.sheet.TableOperationMode import COLUMN, BOTH
from com.sun.star.table import CellAddress, CellRangeAddress

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lo_office import opened_document, prop  # noqa: E402

folder = os.path.abspath(sys.argv[1])
start = os.path.join(folder, "start.csv")
with open(start, "w") as f:
    f.write("\n")

with opened_document(start, os.path.join(folder, "profile")) as doc:
    sheet = doc.Sheets.getByIndex(0)

    def cell(name):
        return sheet.getCellRangeByName(name)

    def address(name):
        a = cell(name).getCellAddress()
        return CellAddress(a.Sheet, a.Column, a.Row)

    def range_address(name):
        return cell(name).getRangeAddress()

    cell("G1").setValue(3)
    cell("G2").setFormula("=G1*G1")
    cell("E1").setFormula("=G2+G1")
    for i, v in enumerate([1, 2, 3, 4]):
        cell("D%d" % (i + 2)).setValue(v)
    cell("D2:E5").setTableOperation(range_address("E1"), COLUMN, address("G1"), address("G1"))

    cell("H1").setValue(1)
    cell("H2").setValue(1)
    cell("H3").setFormula("=H1*10+H2")
    cell("A10").setFormula("=H3*2")
    for i, v in enumerate([1, 2, 3]):
        cell(chr(ord("B") + i) + "10").setValue(v)
    for i, v in enumerate([5, 6, 7]):
        cell("A%d" % (11 + i)).setValue(v)
    cell("A10:D13").setTableOperation(range_address("A10"), BOTH, address("H2"), address("H1"))

    doc.calculateAll()
    doc.storeToURL(uno.systemPathToFileUrl(os.path.join(folder, "tables.xls")), (prop("FilterName", "MS Excel 97"),))
    doc.storeToURL(uno.systemPathToFileUrl(os.path.join(folder, "tables.csv")),
                   (prop("FilterName", "Text - txt - csv (StarCalc)"), prop("FilterOptions", "44,34,76")))
