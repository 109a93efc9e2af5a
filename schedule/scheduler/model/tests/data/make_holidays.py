#!/usr/bin/python3
# Writes holidays.csv: every holiday of 1990 to 2050 under the scheduler's holiday rules (fixed
# dates with their year ranges, the Monday holidays, the equinox formula, the citizens' holiday
# between two holidays and the substitute holiday after a Sunday holiday), one "yyyy-mm-dd,name"
# line each. Written apart from the C++ code so that the two can be checked against each other.
import datetime
import math
from decimal import Decimal, getcontext

getcontext().prec = 40

FIXED = [
    (1, 1, "元旦", None, None), (1, 15, "成人の日", None, 1999), (2, 11, "建国記念日", None, None),
    (4, 29, "天皇誕生日", None, 1988), (4, 29, "みどりの日", 1989, None), (5, 3, "憲法記念日", None, None),
    (5, 5, "こどもの日", None, None), (7, 20, "海の日", 1996, 2002), (8, 11, "山の日", 2016, None),
    (9, 15, "敬老の日", None, 2002), (10, 10, "体育の日", None, 1999), (11, 3, "文化の日", None, None),
    (11, 23, "勤労感謝の日", None, None), (12, 23, "天皇誕生日", 1989, None),
]
MONDAY = [(1, 8, "成人の日", 2000), (10, 8, "体育の日", 2000), (7, 15, "海の日", 2003), (9, 15, "敬老の日", 2003)]


def equinox(year, after, before):
    y = Decimal(year - 1980)
    if year >= 1980:
        return int(after + Decimal("0.242194") * y - int(y / 4))
    return int(before + Decimal("0.242194") * y - int(Decimal(year - 1983) / 4))


def spring(year):
    return equinox(year, Decimal("20.8431"), Decimal("20.8357"))


def autumn(year):
    return equinox(year, Decimal("23.2488"), Decimal("23.2588"))


def fixed(d):
    for m, day, name, lo, hi in FIXED:
        if d.month == m and d.day == day and (lo is None or d.year >= lo) and (hi is None or d.year <= hi):
            return name
    return ""


def monday(d):
    if d.weekday() != 0:
        return ""
    for m, first, name, lo in MONDAY:
        if d.month == m and first <= d.day <= first + 6 and d.year >= lo:
            return name
    return ""


def base(d):
    return (d.month == 3 and d.day == spring(d.year)) or (d.month == 9 and d.day == autumn(d.year)) or fixed(d) or monday(d)


def name(d):
    if d.month == 3 and d.day == spring(d.year):
        return "春分の日"
    if d.month == 9 and d.day == autumn(d.year):
        return "秋分の日"
    one = datetime.timedelta(days=1)
    # weekday(): Monday 0 .. Sunday 6; citizens' holidays fall on Tuesday to Saturday
    citizens = "国民の休日" if 1 <= d.weekday() <= 5 and base(d - one) and base(d + one) else ""
    substitute = "振替休日" if (d - one).weekday() == 6 and base(d - one) else ""
    return fixed(d) or monday(d) or citizens or substitute


with open(__file__.replace("make_holidays.py", "holidays.csv"), "w", encoding="utf-8") as out:
    d = datetime.date(1990, 1, 1)
    while d.year <= 2050:
        n = name(d)
        if n:
            out.write(f"{d.isoformat()},{n}\n")
        d += datetime.timedelta(days=1)
