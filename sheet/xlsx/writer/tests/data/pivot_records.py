"""The pivot tables of a workbook as openpyxl reads them.

PATH [cells]   per pivot table: sheet, name, cache source, the record count and each record's field
               values; with "cells", then the values of the pivot table's sheet, row by row
"""
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for p in ws._pivots:
        source = p.cache.cacheSource.worksheetSource
        records = p.cache.records
        rows = [] if records is None else [[f.v for f in r._fields] for r in records.r]
        print("%s|%s|%s!%s|%s|%s" % (ws.title, p.name, source.sheet, source.ref,
                                     None if records is None else records.count, rows))
        if sys.argv[2:] == ["cells"]:
            print([[c.value for c in row if c.value is not None] for row in ws.iter_rows()])
