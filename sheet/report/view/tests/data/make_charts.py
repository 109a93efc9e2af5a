# A workbook with a clustered column chart and a line chart with markers over a small table of
# readings; rows and columns have explicit sizes so that both renderers place the charts alike.
import sys
from openpyxl import Workbook
from openpyxl.chart import BarChart, LineChart, Reference
from openpyxl.styles import Font

out = sys.argv[1]
wb = Workbook()
wb._fonts[0] = Font(name="DejaVu Sans", size=10)
wb._named_styles["Normal"].font = Font(name="DejaVu Sans", size=10)
ws = wb.active
ws.title = "Daily"
for col in "ABCDEFGHIJKLMN":
    ws.column_dimensions[col].width = 6
for row in range(1, 41):
    ws.row_dimensions[row].height = 15
ws.append(["Hour", "Tank1", "Tank2"])
readings = [(1, 10, 40), (2, 20, 35), (3, 40, 30), (4, 80, 25), (5, 60, 20), (6, 30, 15)]
for r in readings:
    ws.append(list(r))

bars = BarChart()
bars.type = "col"
bars.grouping = "clustered"
bars.title = "Levels"
bars.y_axis.title = "m3"
bars.x_axis.title = "Hour"
data = Reference(ws, min_col=2, min_row=1, max_col=3, max_row=7)
cats = Reference(ws, min_col=1, min_row=2, max_row=7)
bars.add_data(data, titles_from_data=True)
bars.set_categories(cats)
bars.width, bars.height = 9, 6
ws.add_chart(bars, "E2")

line = LineChart()
line.title = "Trend"
line.add_data(data, titles_from_data=True)
line.set_categories(cats)
for s in line.series:
    s.marker.symbol = "circle"
    s.smooth = False
line.width, line.height = 9, 6
ws.add_chart(line, "E16")
wb.save(out)
