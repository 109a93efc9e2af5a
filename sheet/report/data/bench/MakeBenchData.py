# Writes the daily report benchmark's inputs: MakeBenchData.py TEMPLATE DATABASE ROWS.
# The template has one band row over the table Log and a total under it; the database holds
# ROWS log rows spread over 1 December 2026.
import sqlite3
import sys

import openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

template, database, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])

book = openpyxl.Workbook()
s = book.active
s.title = "Daily"
s["A1"] = "Daily log"
s["A1"].font = Font(bold=True, size=14)
for col, text in zip("ABCD", ("Time", "Line", "Value", "Note")):
    s[col + "3"] = text
    s[col + "3"].font = Font(italic=True)
s["A4"] = "<#Log.TS>"
s["A4"].number_format = "yyyy-mm-dd hh:mm:ss"
s["B4"] = "<#Log.LINE>"
s["C4"] = "<#Log.VAL>"
s["C4"].number_format = "0.00"
s["D4"] = "<#Log.NOTE>"
s["A6"] = "Total"
s["C6"] = "=SUM(C4:C5)"
book.defined_names.append(DefinedName("__Log__", attr_text="Daily!$A$4:$D$4"))
book.save(template)

db = sqlite3.connect(database)
db.execute("create table LOG (TS timestamp, LINE text, VAL real, NOTE text)")
db.executemany(
    "insert into LOG values (?, ?, ?, ?)",
    (
        (
            "2026-12-01 %02d:%02d:%02d.000" % (i * 86400 // rows // 3600, i * 86400 // rows // 60 % 60,
                                                i * 86400 // rows % 60),
            "L%d" % (i % 8 + 1),
            (i % 1000) / 4.0,
            "note %d" % (i % 1000),
        )
        for i in range(rows)
    ),
)
db.commit()
