# What openpyxl reads of the sheet settings of an .xlsx: one line per sheet with its tab colour and
# AutoFilter range.
import sys
from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    tab = ws.sheet_properties.tabColor
    print("%s tab %s filter %s" % (ws.title, tab.rgb if tab is not None and tab.rgb else "none", ws.auto_filter.ref or "none"))
