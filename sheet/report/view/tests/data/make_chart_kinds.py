# One chart of each kind the sheet renderer draws (stacked columns, horizontal bars, area, pie,
# doughnut, scatter) and a radar chart, which it shows as a frame saying it is not drawn.
import sys
from openpyxl import Workbook
from openpyxl.chart import AreaChart, BarChart, DoughnutChart, PieChart, RadarChart, Reference, ScatterChart, Series
from openpyxl.styles import Font

out = sys.argv[1]
wb = Workbook()
wb._fonts[0] = Font(name="DejaVu Sans", size=10)
wb._named_styles["Normal"].font = Font(name="DejaVu Sans", size=10)
ws = wb.active
ws.title = "Kinds"
for col in "ABCDEFGHIJKLMNOP":
    ws.column_dimensions[col].width = 6
for row in range(1, 61):
    ws.row_dimensions[row].height = 15
ws.append(["Hour", "Tank1", "Tank2"])
for r in [(1, 10, 40), (2, 20, 35), (3, 40, 30), (4, 80, 25), (5, 60, 20), (6, 30, 15)]:
    ws.append(list(r))
data = Reference(ws, min_col=2, min_row=1, max_col=3, max_row=7)
cats = Reference(ws, min_col=1, min_row=2, max_row=7)


def place(chart, title, cell):
    chart.title = title
    chart.width, chart.height = 7, 4.5
    ws.add_chart(chart, cell)


stacked = BarChart()
stacked.type = "col"
stacked.grouping = "stacked"
stacked.overlap = 100
stacked.add_data(data, titles_from_data=True)
stacked.set_categories(cats)
place(stacked, "Stacked", "A9")

bars = BarChart()
bars.type = "bar"
bars.add_data(data, titles_from_data=True)
bars.set_categories(cats)
place(bars, "Bars", "H9")

area = AreaChart()
area.add_data(data, titles_from_data=True)
area.set_categories(cats)
place(area, "Area", "A19")

pie = PieChart()
pie.add_data(Reference(ws, min_col=2, min_row=1, max_row=7), titles_from_data=True)
pie.set_categories(cats)
place(pie, "Pie", "H19")

doughnut = DoughnutChart()
doughnut.add_data(Reference(ws, min_col=3, min_row=1, max_row=7), titles_from_data=True)
doughnut.set_categories(cats)
place(doughnut, "Doughnut", "A29")

scatter = ScatterChart()
scatter.style = 13
for col in (2, 3):
    s = Series(Reference(ws, min_col=col, min_row=2, max_row=7), Reference(ws, min_col=1, min_row=2, max_row=7),
               title_from_data=False, title=ws.cell(row=1, column=col).value)
    s.marker.symbol = "diamond"
    scatter.series.append(s)
place(scatter, "Scatter", "H29")

radar = RadarChart()
radar.add_data(data, titles_from_data=True)
radar.set_categories(cats)
place(radar, "Radar", "A39")
wb.save(out)
