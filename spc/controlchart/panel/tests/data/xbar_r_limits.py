#!/usr/bin/python3
# The limits and capability of a CSV of subgroups (time, x1..x5; a header line), computed
# independently with numpy and the factors of a textbook table (Montgomery, Appendix VI): the
# X-bar/R chart's Xbar +- A2 Rbar and D3, D4 Rbar, and Cp, Cpk of the total deviation (as the
# chart's histogram shows them). Prints: xbarbar ucl lcl rbar r_ucl r_lcl sigma_within sigma_total cp cpk
import sys
import numpy as np

D3 = {2: 0.0, 3: 0.0, 4: 0.0, 5: 0.0, 6: 0.0, 7: 0.076, 8: 0.136, 9: 0.184, 10: 0.223}
D4 = {2: 3.267, 3: 2.574, 4: 2.282, 5: 2.114, 6: 2.004, 7: 1.924, 8: 1.864, 9: 1.816, 10: 1.777}
A2 = {2: 1.880, 3: 1.023, 4: 0.729, 5: 0.577, 6: 0.483, 7: 0.419, 8: 0.373, 9: 0.337, 10: 0.308}
d2 = {2: 1.128, 3: 1.693, 4: 2.059, 5: 2.326, 6: 2.534, 7: 2.704, 8: 2.847, 9: 2.970, 10: 3.078}

path, su, sl = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rows = np.loadtxt(path, delimiter=",", skiprows=1, usecols=range(1, 6))
n = rows.shape[1]
means = rows.mean(axis=1)
ranges = rows.max(axis=1) - rows.min(axis=1)
xbb, rbar = means.mean(), ranges.mean()
sigma = rbar / d2[n]
total = rows.flatten().std(ddof=1)
cp = (su - sl) / (6 * total)
cpk = min(su - xbb, xbb - sl) / (3 * total)
print(" ".join(repr(float(v)) for v in
               (xbb, xbb + A2[n] * rbar, xbb - A2[n] * rbar, rbar, D4[n] * rbar, D3[n] * rbar, sigma, total, cp,
                cpk)))
