# An .xlsx with two rows of data, A2:B3, and an AutoFilter over REF (for example A1:B3, which
# starts on the empty row above the data). Usage: filter_book.py BOOK.xlsx REF
import sys

import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet["A2"], sheet["B2"], sheet["A3"], sheet["B3"] = "x", 1, "y", 2
sheet.auto_filter.ref = sys.argv[2]
book.save(sys.argv[1])
