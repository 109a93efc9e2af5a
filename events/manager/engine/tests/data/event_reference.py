"""Reference model of the event rules of EngineSequencePeerTest: reads the trace of scans
("scan tick T1 T2 EN") and prints the event-log rows the scan must leave, one per line, as the
sqlite3 shell prints them: id|point|status|caption|raise time|recovery time|value|recovery value."""
import datetime
import math
import sys

# Rules as the test's document holds them: (point, caption, enable, raise, recovery or None,
# dead band s, recovery dead band s, with recovery part, value).
# A tag without a value (1e300) makes every comparison with it untrue.
def known(t, name):
    return t[name] < 1e200


RULES = [
    ("P1", "High", lambda t: True, lambda t: known(t, "T1") and t["T1"] > 50,
     lambda t: known(t, "T1") and t["T1"] < 45, 3, 2, True, "T1"),
    ("P1", "Very high", lambda t: True, lambda t: known(t, "T1") and t["T1"] >= 80, None, 0, 0, False, "T1"),
    ("P1", "Second", lambda t: known(t, "EN") and t["EN"] > 0, lambda t: known(t, "T2") and t["T2"] >= 10,
     None, 0, 0, True, "T2"),
    ("P2", "Low", lambda t: True, lambda t: known(t, "T2") and t["T2"] <= 10, None, 1, 1, True, "T2"),
]


def text(value):
    if math.isnan(value) or value > 1e200:
        return ""
    return "%.2f" % value


# The ODBC writer keeps the time to the millisecond.
def when(base, tick):
    days = base + tick / 86400000.0
    ms = round(days * 86400000.0)
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(milliseconds=ms)
    return moment.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (ms % 1000)


def main():
    lines = open(sys.argv[1]).read().split("\n")
    base = float(lines[0].split()[1])
    states = [dict(status=0, last=0, tick=None, log=-1, dtR=None) for _ in RULES]
    rows = {}
    last_id = 0
    first = True
    for line in lines[1:]:
        if not line:
            continue
        _, tick, t1, t2, en = line.split()
        T = int(tick)
        tags = {"T1": float(t1), "T2": float(t2), "EN": float(en)}
        now = when(base, T)
        for i, (point, caption, enable, rise, recover, dead, rep_dead, with_rep, value) in enumerate(RULES):
            s = states[i]
            if first:
                s["tick"] = T  # a state starts with the start time
            fl = s["last"]
            if fl == 4:
                fl = 0
            up_state = 2 if with_rep else 4
            recovery = (lambda: recover(tags)) if recover else (lambda: not rise(tags))
            elapsed = (T - s["tick"]) % (1 << 32)
            if not enable(tags):
                st = 5
            elif fl == 0:
                if rise(tags):
                    if dead > 0:
                        st = 1
                        s["tick"] = T
                    else:
                        st = up_state
                else:
                    st = 0
            elif fl == 1:
                if not rise(tags):
                    st = 0
                elif elapsed < dead * 1000:
                    st = 1
                else:
                    st = up_state
            elif fl == 2:
                if not recovery():
                    st = 2
                elif rep_dead < 1:
                    st = 0
                else:
                    st = 3
                    s["tick"] = T
            elif fl == 3:
                if not recovery():
                    st = 2
                elif elapsed >= rep_dead * 1000:
                    st = 0
                else:
                    st = 3
            else:
                st = 0
            if st in (2, 4) and fl in (0, 1, 5):
                last_id += 1
                rows[last_id] = [last_id, point, "E" if st == 2 else "C", caption, now, "",
                                 text(tags[value]), ""]
                s["log"] = last_id
            if st in (0, 1, 5) and fl in (2, 3):
                if s["log"] >= 0:
                    row = rows[s["log"]]
                    row[2] = "R"
                    row[5] = now
                    row[7] = text(tags[value])
                s["log"] = -1
            s["status"] = st
        for s in states:
            s["last"] = s["status"]
        first = False
    for key in sorted(rows):
        print("|".join(str(v) for v in rows[key]))


main()
