# Prints the notes of the first sheet of an .xls as xlrd reads them: "row,column|author|text"
# a line, in row order.
import sys

import xlrd

sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for (row, column), note in sorted(sheet.cell_note_map.items()):
    print(f"{row},{column}|{note.author}|{note.text}")
