# Prints a tag file of random values (name,type,value lines), "--", then one random computed-pen
# formula a line with its value by the chart's operator rules ("none" when it has none).
# Usage: computed_pens.py SEED
import random, sys
# The rules: unary minus binds tightest, then ^, then * and /, then + and -, each grouping from
# the left.
rnd = random.Random(int(sys.argv[1]))
tags = {t: round(rnd.uniform(-100, 100), 3) or 1.5 for t in "ABCDEF"}

def operand(depth):
    r = rnd.random()
    if depth < 2 and r < 0.2:
        return "(" + chain(depth + 1) + ")"
    if r < 0.75:
        return "[" + rnd.choice("ABCDEF") + "]"
    return rnd.choice(["2", "0.5", "3.25", "10", "7"])

def chain(depth):
    s = ("-" if rnd.random() < 0.15 else "") + operand(depth)
    for _ in range(rnd.randint(1, 4)):
        op = rnd.choice(["+", "-", "*", "/", "+", "-", "*", "^"])
        if op == "^":
            s += "^" + rnd.choice(["2", "3"])
            continue
        s += op + ("-" if rnd.random() < 0.15 else "") + operand(depth)
    return s

def tokens(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "[":
            j = s.index("]", i)
            out.append(("num", tags[s[i + 1:j]])); i = j + 1
        elif c.isdigit():
            j = i
            while j < len(s) and (s[j].isdigit() or s[j] == "."):
                j += 1
            out.append(("num", float(s[i:j]))); i = j
        else:
            out.append(("op", c)); i += 1
    return out

PREC = {"^": 20, "*": 30, "/": 30, "+": 40, "-": 40}

def evaluate(s):
    t = tokens(s); pos = [0]
    def peek():
        return t[pos[0]] if pos[0] < len(t) else None
    def unary():
        k = peek()
        if k == ("op", "-"):
            pos[0] += 1
            return -primary()
        return primary()
    def primary():
        k = peek(); pos[0] += 1
        if k == ("op", "("):
            v = binary(100)
            pos[0] += 1
            return v
        return k[1]
    def binary(limit):
        v = unary()
        while True:
            k = peek()
            if not k or k[0] != "op" or k[1] not in PREC or PREC[k[1]] > limit:
                return v
            op = k[1]; pos[0] += 1
            # left grouping: the right side takes only tighter operators
            r = binary(PREC[op] - 1)
            v = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
                 "/": lambda a, b: a / b, "^": lambda a, b: a ** int(b)}[op](v, r)
    return binary(100)

print("name,type,value")
for k, v in tags.items():
    print(f"{k},double,{v!r}")
print("--")
for n in range(16):
    e = chain(0)
    try:
        v = evaluate(e)
        print(e + "\t" + repr(v))
    except (ZeroDivisionError, OverflowError):
        print(e + "\tnone")
