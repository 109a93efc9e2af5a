# Writes a workbook of two sheets with a few numbers and their default windows.
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "View"
for r in range(1, 20):
    ws.cell(r, 1, r)
ws2 = wb.create_sheet("Plain"); ws2["B2"] = 5
wb.save(sys.argv[1])
