#!/usr/bin/python3
# The LibreOffice side of the worksheet-function cross-check: writes a formula table as an .xlsx
# with openpyxl, lets LibreOffice headless recalculate and save it, and prints the values it got.
# Also the helpers the recalculation benchmark shares (profile, conversion, timing).
#
# Usage: PeerRecalc.py TABLE WORKDIR
# Prints one line per formula: its 1-based index, a kind (n number, s text, b boolean, e error,
# z empty) and the value, tab-separated. Exit code 77 when LibreOffice or openpyxl is missing.
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile
from xml.etree import ElementTree

SKIP = 77
# Formulas sit one per row in this column of the first sheet, clear of the data.
FORMULA_COLUMN = "K"
# Names that xlsx files store with the future-function prefix.
PREFIXED = ["PERCENTILE.EXC", "PERCENTILE.INC", "QUARTILE.EXC", "QUARTILE.INC", "MODE.SNGL",
            "STDEV.P", "STDEV.S", "VAR.P", "VAR.S", "IFNA", "XOR", "IFS", "SWITCH", "TEXTJOIN", "CONCAT",
            "MINIFS", "MAXIFS", "COT", "ACOT", "COTH", "ACOTH", "CSC", "CSCH", "SEC", "SECH", "ARABIC",
            "BASE", "DECIMAL", "COMBINA", "PERMUTATIONA", "UNICHAR", "UNICODE", "MUNIT",
            "CEILING.PRECISE", "FLOOR.PRECISE", "CEILING.MATH", "FLOOR.MATH", "AGGREGATE",
            "DAYS", "ISOWEEKNUM", "BITAND", "BITOR", "BITXOR", "BITLSHIFT", "BITRSHIFT", "PDURATION",
            "RRI", "ISFORMULA", "SHEET", "SHEETS", "FORMULATEXT", "RANK.EQ", "RANK.AVG", "PERCENTRANK.INC", "BAHTTEXT",
            "NORM.S.INV", "NORM.DIST", "NORM.INV", "LOGNORM.INV", "CONFIDENCE.NORM", "GAMMA.DIST", "GAMMA.INV",
            "CHISQ.DIST.RT", "CHISQ.INV.RT", "BINOM.DIST", "POISSON.DIST", "EXPON.DIST", "WEIBULL.DIST", "CHISQ.TEST",
            "Z.TEST"]


def find_peer():
    """The soffice program and the openpyxl module, or a reason why not."""
    soffice = shutil.which("soffice")
    if not soffice:
        return None, None, "soffice is not installed"
    try:
        import openpyxl
    except ImportError:
        return None, None, "python3-openpyxl is not installed"
    return soffice, openpyxl, None


def write_profile(folder):
    """A private LibreOffice profile that recalculates every formula on load."""
    user = os.path.join(folder, "profile", "user")
    os.makedirs(user, exist_ok=True)
    items = "".join(
        '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
        '<prop oor:name="%s" oor:op="fuse"><value>0</value></prop></item>' % name
        for name in ("OOXMLRecalcMode", "ODFRecalcMode"))
    with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">' + items + '</oor:items>\n')
    return "file://" + os.path.abspath(os.path.join(folder, "profile"))


def convert(soffice, profile, source, outdir, target="xlsx"):
    """Converts one file headless; gives the output path and the seconds it took."""
    os.makedirs(outdir, exist_ok=True)
    start = time.monotonic()
    run = subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                          "--convert-to", target, "--outdir", outdir, source],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    seconds = time.monotonic() - start
    base = os.path.splitext(os.path.basename(source))[0]
    out = os.path.join(outdir, base + "." + target.split(":")[0])
    if run.returncode != 0 or not os.path.exists(out):
        raise RuntimeError("soffice failed on %s: %s" % (source, run.stderr.decode(errors="replace")))
    return out, seconds


def stored_formula(text):
    for name in PREFIXED:
        text = re.sub(r"(?<![A-Za-z_.])" + re.escape(name) + r"\(", "_xlfn." + name + "(", text, flags=re.I)
    return text


def parse_constant(text):
    if text.startswith('"') and text.endswith('"') and len(text) >= 2:
        return text[1:-1].replace('""', '"')
    if text in ("TRUE", "FALSE"):
        return text == "TRUE"
    if text.startswith("#"):
        return text
    return float(text)


def read_table(path):
    """Cells ({(sheet, address): value}), hidden rows ([(sheet, row)]) and formulas ([text])."""
    cells, hidden, formulas = {}, [], []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("# "):
                continue
            if line.startswith("=") or line.startswith("{="):
                formulas.append(line)
            elif line.startswith("hide "):
                _, sheet, row = line.split()
                hidden.append((sheet, int(row)))
            else:
                ref, value = line.split(" ", 1)
                sheet, address = ref.split("!")
                cells[(sheet, address)] = parse_constant(value)
    return cells, hidden, formulas


def write_book(openpyxl, path, cells, hidden, formulas):
    book = openpyxl.Workbook()
    sheets = {"Sheet1": book.active}
    book.active.title = "Sheet1"
    for sheet, _ in list(cells) + [(s, None) for s, _ in hidden]:
        if sheet not in sheets:
            sheets[sheet] = book.create_sheet(sheet)
    for (sheet, address), value in cells.items():
        sheets[sheet][address] = value
    for sheet, row in hidden:
        sheets[sheet].row_dimensions[row].hidden = True
    first = sheets["Sheet1"]
    for i, text in enumerate(formulas, start=1):
        ref = "%s%d" % (FORMULA_COLUMN, i)
        if text.startswith("{="):
            # This openpyxl writes array formulas through the cell's formula attributes.
            first[ref] = stored_formula(text[1:-1])
            first.formula_attributes[ref] = {"t": "array", "ref": ref}
        else:
            first[ref] = stored_formula(text)
    book.save(path)


def read_results(path, count):
    """The cached values of the formula column, read from the package itself: openpyxl would turn
    numbers shown as dates into date objects."""
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as package:
        strings = []
        if "xl/sharedStrings.xml" in package.namelist():
            root = ElementTree.fromstring(package.read("xl/sharedStrings.xml"))
            for si in root.findall("m:si", ns):
                strings.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
        root = ElementTree.fromstring(package.read("xl/worksheets/sheet1.xml"))
    values = {}
    for c in root.iter("{%s}c" % ns["m"]):
        m = re.fullmatch(FORMULA_COLUMN + r"(\d+)", c.get("r", ""))
        if not m:
            continue
        v = c.find("m:v", ns)
        text = v.text if v is not None and v.text is not None else None
        kind = c.get("t", "n")
        if text is None:
            inline = c.find("m:is", ns)
            if inline is not None:
                text = "".join(t.text or "" for t in inline.iter("{%s}t" % ns["m"]))
                kind = "str"
        if text is None:
            values[int(m.group(1))] = ("z", "")
        elif kind == "s":
            values[int(m.group(1))] = ("s", strings[int(text)])
        elif kind in ("str", "inlineStr"):
            values[int(m.group(1))] = ("s", text)
        elif kind == "b":
            values[int(m.group(1))] = ("b", "TRUE" if text == "1" else "FALSE")
        elif kind == "e":
            values[int(m.group(1))] = ("e", text)
        else:
            values[int(m.group(1))] = ("n", repr(float(text)))
    lines = []
    for i in range(1, count + 1):
        kind, text = values.get(i, ("z", ""))
        lines.append("%d\t%s\t%s" % (i, kind, text.replace("\t", "\\t").replace("\n", "\\n")))
    return lines


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: PeerRecalc.py TABLE WORKDIR\n")
        return 2
    soffice, openpyxl, reason = find_peer()
    if reason:
        sys.stderr.write(reason + "\n")
        return SKIP
    table, work = sys.argv[1], sys.argv[2]
    cells, hidden, formulas = read_table(table)
    source = os.path.join(work, "PeerTable.xlsx")
    write_book(openpyxl, source, cells, hidden, formulas)
    out, _ = convert(soffice, write_profile(work), source, os.path.join(work, "out"))
    sys.stdout.write("\n".join(read_results(out, len(formulas))) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
