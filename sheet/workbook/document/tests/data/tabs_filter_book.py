# Sheets with tab colours and an AutoFilter for the sheet-settings tests: "Blue" (tab 336699, an
# AutoFilter on A1:C10 and a merged header B1:C1 on "Merged"), "Red" (tab FF0000) and "Plain".
import sys
from openpyxl import Workbook

wb = Workbook()
blue = wb.active
blue.title = "Blue"
blue.sheet_properties.tabColor = "FF336699"
for r in range(1, 11):
    for c in range(1, 4):
        blue.cell(row=r, column=c, value="h%d" % c if r == 1 else r * c)
blue.auto_filter.ref = "A1:C10"
red = wb.create_sheet("Red")
red.sheet_properties.tabColor = "FFFF0000"
for r in range(1, 6):
    for c in range(1, 5):
        red.cell(row=r, column=c, value="head" if r == 1 else r + c)
red.merge_cells("B1:C1")
plain = wb.create_sheet("Plain")
plain["A1"] = 1
wb.save(sys.argv[1])
