# Writes a workbook whose charts read one sheet of data ("write PATH"): a bar chart of two series
# beside the data on "Data" (its value axis with a number format of its own), a line chart on
# "Summary" and a pie chart on the chart sheet "Pie";
# or prints the series references of an .xlsx ("dump PATH"), one line per chart: its sheet, then
# every series' title, values and categories.
import sys

from openpyxl import Workbook, load_workbook
from openpyxl.chart import BarChart, LineChart, PieChart, Reference
from openpyxl.chart.data_source import NumFmt


def write(path):
    book = Workbook()
    data = book.active
    data.title = "Data"
    data.append(["Month", "North", "South"])
    for row in [["Jan", 10, 30], ["Feb", 20, 25], ["Mar", 35, 15], ["Apr", 5, 40]]:
        data.append(row)
    months = Reference(data, min_col=1, min_row=2, max_row=5)

    bar = BarChart()
    bar.add_data(Reference(data, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    bar.set_categories(months)
    bar.y_axis.delete = False
    bar.y_axis.numFmt = NumFmt(formatCode='0.000" kW"', sourceLinked=False)
    data.add_chart(bar, "E2")

    summary = book.create_sheet("Summary")
    summary["A1"] = "North over the months"
    line = LineChart()
    line.add_data(Reference(data, min_col=2, min_row=1, max_row=5), titles_from_data=True)
    line.set_categories(months)
    summary.add_chart(line, "B3")

    pie = PieChart()
    pie.add_data(Reference(data, min_col=3, min_row=1, max_row=5), titles_from_data=True)
    pie.set_categories(months)
    book.create_chartsheet("Pie").add_chart(pie)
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
    for sheet in book.worksheets + book.chartsheets:
        for chart in sheet._charts:
            parts = [sheet.title]
            for s in chart.series:
                parts.append("%s %s %s" % (title(s.tx), ref(s.val), ref(s.cat)))
            print(" | ".join(parts))


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
