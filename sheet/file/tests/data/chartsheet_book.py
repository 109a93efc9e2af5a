# An .xlsx whose first sheet is a chart sheet drawing the numbers of the worksheet after it.
# Usage: chartsheet_book.py BOOK.xlsx
import sys

import openpyxl
from openpyxl.chart import BarChart, Reference

book = openpyxl.Workbook()
data = book.active
data.title = "Data"
for r in range(1, 4):
    data.cell(r, 1, r * 10)
chart = BarChart()
chart.add_data(Reference(data, min_col=1, min_row=1, max_row=3))
sheet = book.create_chartsheet("Chart", 0)
sheet.add_chart(chart)
book.save(sys.argv[1])
