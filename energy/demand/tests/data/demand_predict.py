#!/usr/bin/python3
# The per-minute predictions, alert counts and alarm-line states of a demand period, computed
# from a load curve on its own: reads "key value" lines (P, AVE, TARGET, START, FINISH, POSSTART,
# POSFINISH, then H minute value for each delivered minute), prints one line per step:
#   step <minute> alerts <n> active <0|1> points <m:p ...>
import sys

cfg = {}
curve = []
for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    if parts[0] == "H":
        curve.append((int(parts[1]), float(parts[2])))
    else:
        cfg[parts[0]] = float(parts[1])

P = int(cfg["P"])
A = int(cfg["AVE"])
target = cfg["TARGET"]
start_value = int(target * cfg["START"] / 100 + 0.5)
finish_value = int(target * cfg["FINISH"] / 100 + 0.5)
pos_start, pos_finish = int(cfg["POSSTART"]), int(cfg["POSFINISH"])


def line(m):
    return start_value + (finish_value - start_value) / P * m


h = {0: 0.0}
for minute, value in curve:
    h[minute] = value
    points = []
    alerts = 0
    last = max(h)
    for i in sorted(h):
        if not (pos_start <= i < pos_finish):
            continue
        p = -1.0
        if A > 1 and A <= i and (i - A + 1) in h:
            p = h[i] + (h[i] - h[i - A + 1]) / (A - 1) * (P - i)
        if p > finish_value or h[i] > line(i):
            alerts += 1
        if p >= 0:
            points.append("%d:%.9f" % (i, p))
    active = 1 if pos_start <= last < pos_finish and h[last] > line(last) else 0
    print("step %d alerts %d active %d points%s" % (minute, alerts, active, "".join(" " + p for p in points)))
