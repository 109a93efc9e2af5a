# Prints the notes of every sheet of an .xls as xlrd reads them, in sheet and cell order:
# "SHEET ROW,COLUMN|AUTHOR|TEXT" (0-based row and column).
import sys

import xlrd

for sheet in xlrd.open_workbook(sys.argv[1]).sheets():
    for (row, column), note in sorted(sheet.cell_note_map.items()):
        text = note.text.replace("\n", "\\n")
        print(f"{sheet.name} {row},{column}|{note.author}|{text}")
