#!/usr/bin/python3
# The slots of one report period computed on their own from the rows of an hourly table:
#   period_reference.py DB TYPE YYYY-MM-DD METER:TYPE:METHOD ...
# TYPE 0 day, 1 month, 2 year. Times are compared as times, whatever text form the table keeps
# them in. Prints one line per table row (0 the stacked total, then the meters):
#   row <n> <slot>:<value> ...   (slots without a value left out; %.17g)
import datetime
import sqlite3
import sys

NO_VALUE = -999999.0

db, report, day = sys.argv[1], int(sys.argv[2]), datetime.date.fromisoformat(sys.argv[3])
meters = [tuple(int(x) for x in m.split(":")) for m in sys.argv[4:]]

if report == 0:
    start = datetime.datetime(day.year, day.month, day.day)
    end = start + datetime.timedelta(days=1)
elif report == 1:
    start = datetime.datetime(day.year, day.month, 1)
    end = datetime.datetime(day.year + (day.month == 12), day.month % 12 + 1, 1)
else:
    start = datetime.datetime(day.year, 1, 1)
    end = datetime.datetime(day.year + 1, 1, 1)


def parse(text):
    if isinstance(text, (int, float)):
        # Day numbers from 30 December 1899.
        return datetime.datetime(1899, 12, 30) + datetime.timedelta(days=text)
    return datetime.datetime.fromisoformat(text.replace("/", "-"))


def slot_of(t):
    return t.hour if report == 0 else t.day - 1 if report == 1 else t.month - 1


con = sqlite3.connect(db)
columns = ", ".join("METER%03d" % m[0] for m in meters)
rows = []
for r in con.execute("select KvEMS_PTIME, %s from KvEMS_HOUR where KvEMS_SID = 1" % columns):
    t = parse(r[0])
    if start <= t < end:
        rows.append((t, r[1:]))
rows.sort(key=lambda r: r[0])

table = [[0.0] * 32] + [[NO_VALUE] * 32 for _ in meters]
counts = [[0] * 32 for _ in meters]
for t, values in rows:
    s = slot_of(t)
    for i, v in enumerate(values):
        if v is None:
            continue
        v = float(v)
        if abs(v) >= 1e200:
            continue
        method = 2 if report == 0 else meters[i][2]
        cell = table[i + 1][s]
        if method == 1:
            cell = v
        elif method == 2:
            cell = v if cell == NO_VALUE else cell
        elif method in (3, 4):
            cell = v if cell == NO_VALUE else cell
            cell = max(cell, v) if method == 3 else min(cell, v)
        elif method in (5, 6):
            cell = (0.0 if cell == NO_VALUE else cell) + v
        table[i + 1][s] = cell
        counts[i][s] += 1
for i, m in enumerate(meters):
    if (2 if report == 0 else m[2]) == 5:
        for s in range(32):
            if counts[i][s] > 0:
                table[i + 1][s] /= counts[i][s]
stack = meters[0][1] if meters else 0
if 1 <= stack <= 9:
    for i, m in enumerate(meters):
        if m[1] != stack:
            continue
        for s in range(32):
            v = table[i + 1][s]
            if v == NO_VALUE:
                continue
            if v >= 0:
                table[0][s] += v
            else:
                table[i + 1][s] = NO_VALUE
for n, row in enumerate(table):
    print("row %d%s" % (n, "".join(" %d:%.17g" % (s, v) for s, v in enumerate(row) if v != NO_VALUE)))
