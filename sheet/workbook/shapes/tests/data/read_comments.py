# Prints the comments of the first sheet of an .xlsx as openpyxl reads them: "cell|text" a line.
import sys

from openpyxl import load_workbook

sheet = load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.comment:
            print(f"{cell.coordinate}|{cell.comment.text}")
