# Prints the hyperlinks of the first sheet as openpyxl reads them: cell, target, location, tooltip.
import sys
import openpyxl

ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for cell in row:
        if cell.hyperlink:
            h = cell.hyperlink
            print(cell.coordinate, h.target or "-", h.location or "-", h.tooltip or "-")
