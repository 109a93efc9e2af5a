"""Workbooks with a pivot table for the pivot tests.

dump PATH                   per pivot table: sheet, name, location, cache source, field count, refresh flag
replace SRC DST PART FILE   SRC with the zip entry PART replaced by the bytes of FILE, as DST
"""
import sys
import zipfile

import openpyxl


def dump(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for p in ws._pivots:
            source = p.cache.cacheSource.worksheetSource
            print("%s|%s|%s|%s!%s|%d|%s" % (ws.title, p.name, p.location.ref, source.sheet, source.ref,
                                            len(p.cache.cacheFields), bool(p.cache.refreshOnLoad)))


def replace(src, dst, part, new_file):
    with open(new_file, "rb") as f:
        data = f.read()
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, data if item.filename == part else zin.read(item.filename))


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "replace":
        replace(*sys.argv[2:6])
