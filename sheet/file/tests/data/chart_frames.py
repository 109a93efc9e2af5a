#!/usr/bin/python3
"""Chart frames for the row and column edit tests, and a chart sheet to go through .xls.

make DIR       DIR/frames.xlsx (python3-xlsxwriter): sheet "Data" with values in A1:C5 and three
               column charts: "Moves" at E3 moving and sizing with its cells, "Keeps size" at
               E20 moving without sizing, "Stays" at E40 neither moving nor sizing.
               DIR/chartsheet.xlsx: sheet "Data" and the chart sheet "Sales" with a line chart
               of the series Data!B2:B5 and Data!C2:C5 over Data!A2:A5.
               DIR/chartsheets.xlsx: sheets "Notes", "Data", the chart sheet "Sales" with the same
               line chart, and "Summary" with a column chart of Data!B2:B5 at B2.
anchors FILE   per chart of the first sheet (openpyxl): its anchor kind and edit-as rule, then from row and
               column, then to row and column (0-based) where the anchor has them
               DIR/titled.xlsx: sheet "Data" with a column chart and a scatter chart of both
               series, each with its title and both axis titles.
sheets FILE    per sheet its kind and title, and per chart of the sheet one line per series
               with its values and categories references
titles FILE    per chart of the first sheet: its kind, title and axis titles, then one line per
               series with its name reference
"""
import sys


def make(folder):
    import xlsxwriter

    def data(book):
        sheet = book.add_worksheet("Data")
        sheet.write_row(0, 0, ["Month", "North", "South"])
        for r, row in enumerate([["Jan", 10, 30], ["Feb", 20, 25], ["Mar", 35, 15], ["Apr", 5, 40]]):
            sheet.write_row(r + 1, 0, row)
        return sheet

    def column(book):
        chart = book.add_chart({"type": "column"})
        chart.add_series({"values": "=Data!$B$2:$B$5", "categories": "=Data!$A$2:$A$5"})
        return chart

    book = xlsxwriter.Workbook(folder + "/frames.xlsx")
    sheet = data(book)
    sheet.insert_chart("E3", column(book), {"object_position": 1})
    sheet.insert_chart("E20", column(book), {"object_position": 2})
    sheet.insert_chart("E40", column(book), {"object_position": 3})
    book.close()

    book = xlsxwriter.Workbook(folder + "/chartsheet.xlsx")
    data(book)
    sales = book.add_chartsheet("Sales")
    chart = book.add_chart({"type": "line"})
    for col in "BC":
        chart.add_series({"name": "=Data!$%s$1" % col, "values": "=Data!$%s$2:$%s$5" % (col, col),
                          "categories": "=Data!$A$2:$A$5"})
    sales.set_chart(chart)
    book.close()

    book = xlsxwriter.Workbook(folder + "/chartsheets.xlsx")
    book.add_worksheet("Notes").write(0, 0, "Sales by month")
    data(book)
    sales = book.add_chartsheet("Sales")
    chart = book.add_chart({"type": "line"})
    for col in "BC":
        chart.add_series({"name": "=Data!$%s$1" % col, "values": "=Data!$%s$2:$%s$5" % (col, col),
                          "categories": "=Data!$A$2:$A$5"})
    sales.set_chart(chart)
    book.add_worksheet("Summary").insert_chart("B2", column(book))
    book.close()

    book = xlsxwriter.Workbook(folder + "/titled.xlsx")
    sheet = data(book)
    for kind, at in (("column", "E2"), ("scatter", "E20")):
        chart = book.add_chart({"type": kind})
        for col in "BC":
            chart.add_series({"name": "=Data!$%s$1" % col, "values": "=Data!$%s$2:$%s$5" % (col, col),
                              "categories": "=Data!$A$2:$A$5"})
        chart.set_title({"name": "Sales " + kind})
        chart.set_x_axis({"name": "Month"})
        chart.set_y_axis({"name": "Units"})
        sheet.insert_chart(at, chart)
    book.close()


def anchors(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for chart in sheet._charts:
        a = chart.anchor
        line = [type(a).__name__ + ("/" + a.editAs if getattr(a, "editAs", None) else "")]
        line.append("%d,%d" % (a._from.row, a._from.col))
        if hasattr(a, "to") and a.to is not None:
            line.append("%d,%d" % (a.to.row, a.to.col))
        print(" ".join(line))


def sheets(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book._sheets:
        print(type(sheet).__name__, sheet.title)
        for chart in sheet._charts:
            for series in chart.series:
                cat = series.cat.numRef or series.cat.strRef if series.cat else None
                print(" ", type(chart).__name__, series.val.numRef.f, cat.f if cat else "-")


def titles(path):
    import openpyxl

    def text(title):
        if title is None or title.tx is None or title.tx.rich is None:
            return "-"
        return "".join(r.t for p in title.tx.rich.p for r in (p.r or []))

    for chart in openpyxl.load_workbook(path).worksheets[0]._charts:
        print(type(chart).__name__, text(chart.title), text(chart.x_axis.title), text(chart.y_axis.title))
        for series in chart.series:
            print(" ", series.tx.strRef.f if series.tx and series.tx.strRef else "-")


if __name__ == "__main__":
    {"make": make, "anchors": anchors, "sheets": sheets, "titles": titles}[sys.argv[1]](sys.argv[2])
