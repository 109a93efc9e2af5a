#!/usr/bin/python3
# The scipy side of the numeric cross-checks: evaluates one expression per line of the given file,
# with scipy.stats as st, scipy.special as sp and scipy.optimize as opt, and prints one value per
# line (repr of a float). Exit code 77 when scipy is missing.
import sys

try:
    import math
    from scipy import optimize as opt
    from scipy import special as sp
    from scipy import stats as st
except ImportError:
    sys.exit(77)

with open(sys.argv[1], encoding="utf-8") as f:
    for line in f:
        line = line.strip()
        if line:
            print(repr(float(eval(line, {"st": st, "sp": sp, "opt": opt, "math": math}))))
