# LibreOffice opens a workbook and sizes rows and columns of its first sheet to their contents:
# "row N HEIGHT" and "col N WIDTH" in 1/100 mm, for the rows and columns asked (1-based).
# Usage: lo_autofit.py BOOK PROFILE_DIR ROWS COLS, with ROWS and COLS comma-separated.
import sys

from lo_office import opened_document

rows_asked = [int(r) for r in sys.argv[3].split(",") if r]
cols_asked = [int(c) for c in sys.argv[4].split(",") if c]
with opened_document(sys.argv[1], sys.argv[2]) as doc:
    sheet = doc.getSheets().getByIndex(0)
    rows, cols = sheet.getRows(), sheet.getColumns()
    for r in rows_asked:
        row = rows.getByIndex(r - 1)
        row.OptimalHeight = True
        print("row %d %d" % (r, row.Height))
    for c in cols_asked:
        col = cols.getByIndex(c - 1)
        col.OptimalWidth = True
        print("col %d %d" % (c, col.Width))
