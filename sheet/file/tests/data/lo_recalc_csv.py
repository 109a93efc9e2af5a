# LibreOffice opens a workbook, recalculates every formula and writes each sheet as CSV: the
# sheet's name on a line of its own, then its rows. Usage: lo_recalc_csv.py BOOK PROFILE_DIR
import sys

from lo_office import opened_document
from lo_package import values

with opened_document(sys.argv[1], sys.argv[2]) as doc:
    doc.calculateAll()
    values(doc)
