#!/usr/bin/python3
# The control chart's subgroup statistics and lines, computed apart with numpy from the chart
# definitions: mean, range (moving range for individuals), sample deviation (ddof 1), X-bar-bar,
# R-bar, s-bar and the factor tables (A2, D3, D4, d2, c4, A3, B3, B4; the s factors above 20 from
# their formulas). The X limits come from R-bar and A2 with the R chart (2..10 values), from s-bar
# and A3 otherwise. Values that are no number or at least 1e100 are missing.
# Reads cases (see StatisticsPeerTest.cpp) and prints, per case, "case NAME", one line
# "s INDEX n mean range sd xcl xucl xlcl rcl rucl rlcl scl sucl slcl" per subgroup (nan where
# the chart has no such line) and "c XCL XUCL XLCL RCL RUCL RLCL SCL SUCL SLCL SIGMA".
import sys
import numpy as np

A2 = [2.66, 1.88, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308]
D3 = [0, 0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223]
D4 = [3.27, 3.267, 2.574, 2.282, 2.114, 2.004, 1.924, 1.864, 1.816, 1.777]
d2 = [1.128, 1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.97, 3.078]
C4 = [0.7979, 0.8862, 0.9213, 0.94, 0.9515, 0.9594, 0.965, 0.9693, 0.9727, 0.9754, 0.9776, 0.9794, 0.981,
      0.9823, 0.9835, 0.9845, 0.9854, 0.9862, 0.9869]
S = [(2.659, 0, 3.267), (2.659, 0, 3.267), (1.954, 0, 2.568), (1.628, 0, 2.266), (1.427, 0, 2.089),
     (1.287, 0.03, 1.97), (1.182, 0.118, 1.882), (1.099, 0.185, 1.815), (1.032, 0.239, 1.761),
     (0.975, 0.284, 1.716), (0.927, 0.321, 1.679), (0.886, 0.354, 1.646), (0.85, 0.382, 1.618),
     (0.817, 0.406, 1.594), (0.789, 0.428, 1.572), (0.763, 0.448, 1.552), (0.739, 0.466, 1.534),
     (0.718, 0.482, 1.518), (0.698, 0.497, 1.503), (0.68, 0.51, 1.49)]


def c4(n):
    return C4[n - 2] if 2 <= n <= 20 else 1 - 1 / (4 * n)


def round3(x):
    return np.trunc(1000 * x + 0.5) / 1000


def s_factors(n):
    if n <= 20:
        return S[n - 1]
    return (round3(3 / np.sqrt(n) * (1 + 1 / (4 * n))), round3(1 - 3 / np.sqrt(2 * n)), round3(1 + 3 / np.sqrt(2 * n)))


def valid(values):
    v = np.array(values, dtype=float)
    return v[np.isfinite(v) & (v < 1e100)]


def run(c):
    size, grap, calc, lo, hi = c["size"], c["grap"], c["calc"], c["lo"], c["hi"]
    groups = [valid(g[:size]) for g in c["groups"]]
    stats, kept, prev = [], [], None
    for v in groups:
        if len(v) == 0:
            stats.append(None)
            continue
        moving = size == 1 and prev is not None
        if size == 1:
            r = 0.0 if prev is None else abs(v[0] - prev)
            prev = v[0]
        else:
            r = v.max() - v.min()
        s = v.std(ddof=1) if len(v) > 1 else 0.0
        stats.append((len(v), v.mean(), r, s))
        if not ((v > hi).any() or (v < lo).any()):
            kept.append((v, r, s, moving))
    values = np.concatenate([k[0] for k in kept]) if kept else np.array([])
    sizes = [len(k[0]) for k in kept]
    xbb = values.mean() if len(values) else 0.0
    # Individuals: the mean of the moving ranges of the kept subgroups (the first subgroup with a
    # value has none, whether it is kept or cut).
    ranges = [k[1] for k in kept if k[3]]
    if size == 1:
        rbar = np.mean(ranges) if ranges and len(groups) > 1 else 0.0
    else:
        rbar = np.average([k[1] for k in kept], weights=sizes) if kept else 0.0
    sbar = np.average([k[2] for k in kept], weights=sizes) if kept else 0.0
    every = valid(np.concatenate([g for g in groups])) if groups else np.array([])
    every = every[(every <= hi) & (every >= lo)]
    sigma = every.std(ddof=1) if len(every) > 1 else 0.0
    nan3 = (np.nan,) * 3
    lines = [None] * len(groups)
    if calc == 1:
        lines = [((xbb, xbb + 3 * sigma, xbb - 3 * sigma), (rbar, rbar + 3 * sigma, rbar - 3 * sigma),
                  (sbar, sbar + 3 * sigma, sbar - 3 * sigma))] * len(groups)
    elif not (size == 1 and len(groups) < 2):
        M = len(kept)
        for i, st in enumerate(stats):
            if st is None:
                continue
            n = st[0]
            x = r = s = nan3
            if size <= 10:
                # R-bar of this size: the mean of R/d2 over the subgroups, times d2(n).
                div = len(ranges) if size == 1 else M
                rb = sum(k[1] / d2[len(k[0]) - 1] for k in kept) / div * d2[n - 1] if div > 0 else 0.0
                x = (xbb, xbb + (1000 if rb == 0 else A2[n - 1] * rb), xbb - (1000 if rb == 0 else A2[n - 1] * rb))
                r = (rb, D4[n - 1] * rb, D3[n - 1] * rb)
            if size > 1:
                if size < 26:
                    sb = sum(k[2] / c4(len(k[0])) for k in kept) / M * c4(n) if M > 0 else 0.0
                else:
                    sb = sum(len(k[0]) * k[2] for k in kept) / len(values) * c4(n) if len(values) else 0.0
                a3, b3, b4 = s_factors(n)
                if size > 10 or grap == 1:
                    x = (xbb, xbb + a3 * sb, xbb - a3 * sb)
                s = (sb, b4 * sb, b3 * sb)
            lines[i] = (x, r, s)
    print("case", c["name"])
    last = ((0.0,) * 3,) * 3
    for i, st in enumerate(stats):
        if st is None:
            continue
        if lines[i] is not None:
            last = lines[i]
        L = lines[i] or (nan3, nan3, nan3)
        print("s", i, " ".join(repr(float(v)) for v in list(st) + list(L[0]) + list(L[1]) + list(L[2])))
    print("c", " ".join(repr(float(v)) for v in [xbb, last[0][1], last[0][2], rbar, last[1][1], last[1][2], sbar,
                                                 last[2][1], last[2][2], sigma]))


case = None
for line in open(sys.argv[1]):
    t = line.split()
    if t[0] == "case":
        case = {"name": t[1], "size": int(t[2]), "grap": int(t[3]), "calc": int(t[4]), "lo": float(t[5]),
                "hi": float(t[6]), "groups": []}
    elif t[0] == "g":
        case["groups"].append([float(x) for x in t[1:]])
    elif t[0] == "end":
        run(case)
