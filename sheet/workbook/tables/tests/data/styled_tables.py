"""A workbook with a table style of its own for the table style tests.

write PATH      three tables on one sheet: "Rows" (row stripes, header, totals, first and last
                column), "Cols" (column stripes only) and "Lost" (a style nobody defines); the
                style's formats start at position 1 of the workbook's list
"""
import sys

import openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.styles.table import TableStyle, TableStyleElement, TableStyleList
from openpyxl.worksheet.table import Table, TableStyleInfo


def solid(rgb):
    return PatternFill(bgColor=rgb)


def write(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.conditional_formatting.add("L1:L5", CellIsRule(operator="greaterThan", formula=["1"], font=Font(bold=True)))

    thin = Side(style="thin", color="FF000000")
    dxfs = [
        # whole table: an outline and thin grey lines between rows
        DifferentialStyle(border=Border(left=thin, right=thin, top=thin, bottom=thin,
                                        horizontal=Side(style="thin", color="FF999999"))),
        # header row
        DifferentialStyle(font=Font(bold=True, color="FFFFFFFF"), fill=solid("FF1F4E78"),
                          border=Border(bottom=Side(style="medium", color="FF1F4E78"))),
        DifferentialStyle(fill=solid("FFDDEBF7")),  # first row stripe
        DifferentialStyle(fill=solid("FFFCE4D6")),  # second row stripe
        # totals row
        DifferentialStyle(font=Font(bold=True), border=Border(top=Side(style="double", color="FF1F4E78"))),
        DifferentialStyle(font=Font(italic=True)),  # first column
        DifferentialStyle(font=Font(strike=True, u="single")),  # last column
        # first column stripe, with lines on both sides of the band
        DifferentialStyle(fill=solid("FFE2EFDA"), border=Border(left=thin, right=thin,
                                                                vertical=Side(style="dotted", color="FF00B050"))),
    ]
    wb._differential_styles.add(DifferentialStyle(font=Font(color="FFFF0000")))  # no element's
    ids = [wb._differential_styles.add(d) for d in dxfs]
    elements = [("wholeTable", 0, None), ("headerRow", 1, None), ("firstRowStripe", 2, 2),
                ("secondRowStripe", 3, None), ("totalRow", 4, None), ("firstColumn", 5, None),
                ("lastColumn", 6, None), ("firstColumnStripe", 7, 2)]
    style = TableStyle(name="Banded Test", pivot=False, count=len(elements))
    for kind, dxf, size in elements:
        style.tableStyleElement.append(TableStyleElement(type=kind, dxfId=ids[dxf], size=size))
    wb._table_styles = TableStyleList(count=1, defaultTableStyle="TableStyleMedium9",
                                      defaultPivotStyle="PivotStyleLight16", tableStyle=[style])

    for r in range(1, 9):
        for c, col in enumerate("ABC"):
            ws["%s%d" % (col, r)] = "Head%d" % c if r == 1 else ("Total" if r == 8 and c == 0 else r * 10 + c)
    rows = Table(displayName="Rows", ref="A1:C8", totalsRowCount=1)
    rows.tableStyleInfo = TableStyleInfo(name="Banded Test", showRowStripes=True, showFirstColumn=True,
                                         showLastColumn=True)
    ws.add_table(rows)
    for r in range(1, 5):
        for c, col in enumerate("EFGH"):
            ws["%s%d" % (col, r)] = "C%d" % c if r == 1 else r + c
    cols = Table(displayName="Cols", ref="E1:H4")
    cols.tableStyleInfo = TableStyleInfo(name="banded test", showColumnStripes=True)
    ws.add_table(cols)
    ws["J1"], ws["J2"] = "Only", 1
    lost = Table(displayName="Lost", ref="J1:J2")
    lost.tableStyleInfo = TableStyleInfo(name="NoSuchStyle", showRowStripes=True)
    ws.add_table(lost)
    wb.save(path)


if __name__ == "__main__":
    {"write": write}[sys.argv[1]](*sys.argv[2:])
