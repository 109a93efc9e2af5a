# The report benchmark's peer: ReportPeer.py TEMPLATE DATABASE OUT. Reads the day's log rows from
# SQLite and fills the template's band row and its total with openpyxl, as the report does, then
# saves. Prints the seconds after the imports, the number of rows filled and its peak memory in kB.
import resource
import sys
import time
from datetime import datetime

import openpyxl
import sqlite3

start = time.perf_counter()
template, database, out = sys.argv[1], sys.argv[2], sys.argv[3]
rows = sqlite3.connect(database).execute(
    "select TS, LINE, VAL, NOTE from LOG where TS >= ? and TS < ? order by TS",
    ("2026-12-01 00:00:00", "2026-12-02 00:00:00"),
).fetchall()

book = openpyxl.load_workbook(template)
s = book["Daily"]
band = [s.cell(4, c) for c in range(1, 5)]
formats = [cell.number_format for cell in band]
total = s["A6"].value
s["A6"] = None
s["C6"] = None
for r, (ts, line, val, note) in enumerate(rows, start=4):
    values = (datetime.strptime(ts, "%Y-%m-%d %H:%M:%S.%f"), line, val, note)
    for c, (value, number_format) in enumerate(zip(values, formats), start=1):
        cell = s.cell(r, c, value)
        cell.number_format = number_format
n = len(rows)
s.cell(5 + n, 1, total)
s.cell(5 + n, 3, "=SUM(C4:C%d)" % (4 + n))
book.save(out)
print(time.perf_counter() - start, n, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
