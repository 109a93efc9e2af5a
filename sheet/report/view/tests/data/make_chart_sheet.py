# A workbook whose second sheet is a chart sheet: a column chart of three readings.
import sys
from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference

out = sys.argv[1]
wb = Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Tank", "Level"])
for row in [("T1", 10), ("T2", 40), ("T3", 20)]:
    ws.append(list(row))
chart = BarChart()
chart.title = "Levels"
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4), titles_from_data=True)
chart.set_categories(Reference(ws, min_col=1, min_row=2, max_row=4))
sheet = wb.create_chartsheet("Chart")
sheet.add_chart(chart)
wb.save(out)
