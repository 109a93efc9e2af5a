# A text and a formula's text result of 3000 characters each, longer than one BIFF5 record holds,
# for gnumeric to write as an Excel 95 file.
import sys
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet["A1"] = "".join(chr(65 + i % 26) for i in range(3000))
sheet["B1"] = '=REPT("xy",1500)'
sheet["A2"] = "after"
book.save(sys.argv[1])
