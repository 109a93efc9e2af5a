"""Control limits of an X-bar/R chart and run rules 1, 2, 4 and 5 on both charts with numpy, as
the control chart computes them: factor tables for subgroups of five (sums in the same order), lines read through their
15-digit text form, windows and runs over the whole list. Reads the raw values (float64, five a
subgroup), writes one X and one R rule code a subgroup (int32) and prints its own times."""
import sys
import time

t_start = time.perf_counter()
import numpy as np

t_import = time.perf_counter()

A2, C4, D3, D4, D2 = 0.577, 0.94, 0.0, 2.114, 2.326


def text15(v):
    return float("%.15g" % v)


def full_windows(hit, count):
    """Per position: the largest hit count over the complete windows of count positions that
    hold it (0 when none is complete)."""
    n = hit.size
    best = np.zeros(n, dtype=np.int64)
    if count > n:
        return best
    c = np.concatenate(([0], np.cumsum(hit, dtype=np.int64)))
    sums = c[count:] - c[:-count]  # window starting at s, s = 0 .. n - count
    for k in range(count):  # windows starting at i - k
        best[k:k + sums.size] = np.maximum(best[k:k + sums.size], sums)
    return best


def chain_forward(s):
    """Per step k: the length of the alternating chain of steps k, k+1, ... (0 for a flat step)."""
    m = s.size
    out = np.zeros(m, dtype=np.int64)
    if m == 0:
        return out
    cont = np.zeros(m, dtype=bool)  # step k continues into step k + 1
    cont[:-1] = (s[:-1] != 0) & (s[1:] == -s[:-1])
    # chains end where cont is false; the length from k is end - k + 1 for nonzero steps
    idx = np.arange(m)
    ends = np.where(~cont, idx, m)
    end = np.minimum.accumulate(ends[::-1])[::-1]
    out = end - idx + 1
    out[s == 0] = 0
    return out


def repetition(v):
    n = v.size
    s = np.sign(np.diff(v)).astype(np.int64)  # s[k] = sign(v[k+1] - v[k])
    f = chain_forward(s)
    b = chain_forward(s[::-1])[::-1]  # chain of steps k, k-1, ... going back
    nf = np.zeros(n, dtype=np.int64)
    nb = np.zeros(n, dtype=np.int64)
    d = np.zeros(n, dtype=np.int64)
    e = np.zeros(n, dtype=np.int64)
    nf[:-1] = np.where(f > 0, f + 1, 0)
    d[:-1] = -s
    nb[1:] = np.where(b > 0, b + 1, 0)
    e[1:] = -s
    return np.where(d == e, np.maximum(nf, nb), np.where((d == 0) | (e == 0), nf + nb, nf + nb - 1))


def rules(v, ucl, lcl, cl, ub, lb):
    code = np.zeros(v.size, dtype=np.int32)
    r5 = (full_windows(v > ub, 3) >= 2) | (full_windows(v < lb, 3) >= 2)
    r4 = repetition(v) >= 14
    r2 = (full_windows(v < cl, 9) == 9) | (full_windows(v > cl, 9) == 9)
    r1 = (v > ucl) | (v < lcl)
    code[r5] = 5
    code[r4] = 4
    code[r2] = 2
    code[r1] = 1
    return code


values = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 5)
t_read = time.perf_counter()
# Sums in the chart's order (cumsum adds one after the other), so that the lines agree to the bit.
xbar = ((((values[:, 0] + values[:, 1]) + values[:, 2]) + values[:, 3]) + values[:, 4]) / 5
rng = values.max(axis=1) - values.min(axis=1)
dev = values - xbar[:, None]
sd = np.sqrt(((((dev[:, 0] ** 2 + dev[:, 1] ** 2) + dev[:, 2] ** 2) + dev[:, 3] ** 2) + dev[:, 4] ** 2) / 4)
xcl = np.cumsum(5 * xbar)[-1] / values.size
rcl = (np.cumsum(rng)[-1] / D2) / xbar.size * D2
scl = (np.cumsum(sd / C4)[-1] / xbar.size) * C4
# An X-bar/R chart takes both its X and its R lines from the mean range.
xucl, xlcl = xcl + A2 * rcl, xcl - A2 * rcl
rucl, rlcl = D4 * rcl, D3 * rcl
xrule = rules(xbar, text15(xucl), text15(xlcl), text15(xcl), text15(xcl + 2 * (xucl - xcl) / 3),
              text15(xcl + 2 * (xlcl - xcl) / 3))
rrule = rules(rng, text15(rucl), text15(rlcl), text15(rcl), text15(rcl + 2 * (rucl - rcl) / 3),
              text15(rcl + 2 * (rlcl - rcl) / 3))
t_done = time.perf_counter()
np.stack([xrule, rrule], axis=1).astype(np.int32).tofile(sys.argv[2])
print("%.6f %.6f %.6f" % (t_import - t_start, t_read - t_import, t_done - t_read))
