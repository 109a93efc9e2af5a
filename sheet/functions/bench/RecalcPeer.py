#!/usr/bin/python3
# The LibreOffice side of the recalculation benchmark: turns each cell list into an .xlsx with
# openpyxl and times LibreOffice headless converting it to CSV, which recalculates every formula.
#
# Usage: RecalcPeer.py WORKDIR BASE FAMILY...   (cell lists in WORKDIR: row, A, B, C[, formula])
# Prints "NAME SECONDS" per list; the base list has the cells without formulas (the load time).
import os
import sys

# Nothing compiled is left beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import PeerRecalc  # noqa: E402


def write_book(openpyxl, cells, path):
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Sheet1")
    with open(cells, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            row = [float(parts[1]), float(parts[2]), float(parts[3])]
            if len(parts) > 4:
                row.append(parts[4])
            sheet.append(row)
    book.save(path)


def main():
    soffice, openpyxl, reason = PeerRecalc.find_peer()
    if reason:
        sys.stderr.write(reason + "\n")
        return PeerRecalc.SKIP
    work, lists = sys.argv[1], sys.argv[2:]
    profile = PeerRecalc.write_profile(work)
    # A first run sets the profile up, so that no list pays for it.
    warm = os.path.join(work, "warm.xlsx")
    write_book(openpyxl, os.path.join(work, lists[0]), warm)
    PeerRecalc.convert(soffice, profile, warm, os.path.join(work, "out"), "csv")
    for name in lists:
        book = os.path.join(work, os.path.splitext(name)[0] + ".xlsx")
        write_book(openpyxl, os.path.join(work, name), book)
        _, seconds = PeerRecalc.convert(soffice, profile, book, os.path.join(work, "out"), "csv")
        print("%s %.3f" % (name, seconds), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
