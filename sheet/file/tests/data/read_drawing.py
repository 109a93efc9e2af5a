# Prints the comments and pictures of each sheet of an .xlsx as openpyxl reads them, sorted:
# "SHEET comment CELL|TEXT" and "SHEET picture CELL" (the cell of the top-left corner).
import sys

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter

lines = []
for sheet in load_workbook(sys.argv[1]).worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.comment:
                text = cell.comment.text.replace("\n", "\\n")
                lines.append(f"{sheet.title} comment {cell.coordinate}|{text}")
    for image in sheet._images:
        start = image.anchor._from
        lines.append(f"{sheet.title} picture {get_column_letter(start.col + 1)}{start.row + 1}")
print("\n".join(sorted(lines)))
