# LibreOffice opens a workbook, recalculates every formula and writes each sheet as CSV: the
# sheet's name on a line of its own, then its rows. Usage: lo_recalc_csv.py BOOK PROFILE_DIR
import sys

from lo_office import opened_document

with opened_document(sys.argv[1], sys.argv[2]) as doc:
    doc.calculateAll()
    sheets = doc.getSheets()
    for i in range(sheets.getCount()):
        sheet = sheets.getByIndex(i)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        last = cursor.getRangeAddress()
        print("sheet %s" % sheet.getName())
        for r in range(last.EndRow + 1):
            print(",".join(sheet.getCellByPosition(c, r).getString() for c in range(last.EndColumn + 1)))
