# Writes a workbook with bar, line, pie and scatter charts over one sheet of data ("write PATH"),
# or prints the charts of an .xlsx one line each ("dump PATH"): kind, title and every series'
# title, values and categories references.
import sys

from openpyxl import Workbook, load_workbook
from openpyxl.chart import BarChart, LineChart, PieChart, Reference, ScatterChart, Series


def write(path):
    book = Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["Month", "North", "South"])
    for row in [["Jan", 10, 30], ["Feb", 20, 25], ["Mar", 35, 15], ["Apr", 5, 40]]:
        sheet.append(row)
    months = Reference(sheet, min_col=1, min_row=2, max_row=5)

    bar = BarChart()
    bar.title = "Sales"
    bar.add_data(Reference(sheet, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    bar.set_categories(months)
    sheet.add_chart(bar, "E2")

    line = LineChart()
    line.title = "Trend"
    line.add_data(Reference(sheet, min_col=2, min_row=1, max_row=5), titles_from_data=True)
    line.set_categories(months)
    sheet.add_chart(line, "E20")

    pie = PieChart()
    pie.title = "Share"
    pie.add_data(Reference(sheet, min_col=3, min_row=1, max_row=5), titles_from_data=True)
    pie.set_categories(months)
    sheet.add_chart(pie, "N2")

    scatter = ScatterChart()
    scatter.title = "Spread"
    points = Series(Reference(sheet, min_col=3, min_row=2, max_row=5),
                    Reference(sheet, min_col=2, min_row=2, max_row=5), title="Pairs")
    scatter.series.append(points)
    sheet.add_chart(scatter, "N20")
    book.save(path)


def ref(r):
    if r is None:
        return "-"
    if r.numRef is not None:
        return r.numRef.f
    if r.strRef is not None:
        return r.strRef.f
    return "-"


def title(t):
    if t is None:
        return "-"
    if t.strRef is not None:
        return t.strRef.f
    return t.v or "-"


def dump(path):
    book = load_workbook(path)
    for sheet in book.worksheets:
        for chart in sheet._charts:
            parts = [chart.tagname]
            for s in chart.series:
                cats = s.cat if s.cat is not None else s.xVal
                vals = s.val if s.val is not None else s.yVal
                parts.append("%s %s %s" % (title(s.tx), ref(vals), ref(cats)))
            print(" | ".join(parts))


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
