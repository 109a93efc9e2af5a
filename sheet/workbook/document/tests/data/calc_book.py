# The data the formula-text tests evaluate against: numbers, texts in two cases, a Boolean and a
# formula cell on the first sheet, numbers on the second; the formula texts given after the file
# name go down column H, so that LibreOffice calculates each of them.
import sys
from openpyxl import Workbook

wb = Workbook()
data = wb.active
data.title = "Data"
for r, v in enumerate([4, 9.5, -2, 16, 0.25, 7], start=1):
    data.cell(row=r, column=1, value=v)
for r, v in enumerate(["apple", "APPLE", "pear", "Plum"], start=1):
    data.cell(row=r, column=2, value=v)
data["C1"] = True
data["D1"] = "=A1*A2+A4"
other = wb.create_sheet("Other")
for r in range(1, 6):
    other.cell(row=r, column=1, value=r * 100)
for r, text in enumerate(sys.argv[2:], start=1):
    data.cell(row=r, column=8, value=text)
wb.save(sys.argv[1])
