#!/usr/bin/python3
"""Chart workbooks for the chart loader tests.

make DIR       one workbook per chart type python3-xlsxwriter writes, DIR/<type>.xlsx
dump FILE      per chart of the first sheet, one line per series: chart number, the chart's
               type tags, and the series' title, categories and values references (openpyxl)
axes FILE      per axis of the first sheet's first chart: its kind, the typeface of its labels,
               its line width and whether it has major and minor gridlines (openpyxl)
"""
import sys


KINDS = [
    ("bar", None), ("column", None), ("line", None), ("pie", None), ("doughnut", None),
    ("area", None), ("scatter", None), ("radar", None), ("stock", None),
    ("column", "stacked"), ("bar", "percent_stacked"), ("scatter", "smooth_with_markers"),
    ("radar", "filled"),
]


def name_of(kind, subtype):
    return kind if subtype is None else kind + "_" + subtype


def make(folder):
    import datetime
    import xlsxwriter
    for kind, subtype in KINDS:
        book = xlsxwriter.Workbook("%s/%s.xlsx" % (folder, name_of(kind, subtype)))
        sheet = book.add_worksheet("Data")
        sheet.write_row(0, 0, ["Month", "North", "South", "East"])
        rows = [["Jan", 10, 4, 7], ["Feb", 12, 6, 3], ["Mar", 9, 8, 5], ["Apr", 14, 5, 6], ["May", 11, 9, 8]]
        if kind == "stock":
            # Date, high, low, close.
            sheet.write_row(0, 0, ["Date", "High", "Low", "Close"])
            fmt = book.add_format({"num_format": "yyyy-mm-dd"})
            for i, (h, l, c) in enumerate([(30, 20, 25), (32, 22, 28), (31, 21, 24), (35, 25, 30), (33, 23, 31)]):
                sheet.write_datetime(i + 1, 0, datetime.datetime(2024, 1, i + 1), fmt)
                sheet.write_row(i + 1, 1, [h, l, c])
        else:
            for i, row in enumerate(rows):
                sheet.write_row(i + 1, 0, row)
        # A second block of values that the tests move a series to.
        sheet.write_column(1, 5, [40, 30, 20, 10, 5])
        sheet.write(0, 5, "West")
        options = {"type": kind}
        if subtype:
            options["subtype"] = subtype
        chart = book.add_chart(options)
        count = 1 if kind in ("pie", "doughnut") else 3
        for s in range(count):
            col = chr(ord("B") + s)
            series = {"name": "=Data!$%s$1" % col, "values": "=Data!$%s$2:$%s$6" % (col, col)}
            series["categories"] = "=Data!$A$2:$A$6"
            if kind == "stock":
                series["marker"] = {"type": "none"}
                series["line"] = {"none": True}
            chart.add_series(series)
        if kind == "stock":
            chart.set_high_low_lines()
        chart.set_title({"name": "Sales " + name_of(kind, subtype)})
        sheet.insert_chart("H2", chart)
        book.close()


def load(path):
    """The workbook; when openpyxl cannot take the document properties, the same package without
    them (the charts are what is looked at here)."""
    import io
    import zipfile
    import openpyxl
    try:
        return openpyxl.load_workbook(path)
    except TypeError as error:
        sys.stderr.write("document properties left out: %s\n" % error)
        copy = io.BytesIO()
        with zipfile.ZipFile(path) as source, zipfile.ZipFile(copy, "w") as target:
            for item in source.infolist():
                if item.filename != "docProps/core.xml":
                    target.writestr(item, source.read(item.filename))
        return openpyxl.load_workbook(copy)


def dump(path):
    book = load(path)
    sheet = book.worksheets[0]
    for n, chart in enumerate(sheet._charts):
        tags = "+".join(sorted(type(c).__name__ for c in [chart] + list(getattr(chart, "_charts", []))))
        for s in chart.series:
            title = s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else ""
            cat = ""
            src = s.cat if s.cat is not None else s.xVal
            if src is not None:
                ref = src.numRef or src.strRef or src.multiLvlStrRef
                cat = ref.f if ref is not None else ""
            val = ""
            src = s.val if s.val is not None else s.yVal
            if src is not None and src.numRef is not None:
                val = src.numRef.f
            print("%d %s %s %s %s" % (n + 1, tags, title, cat, val))


def axes(path):
    chart = load(path).worksheets[0]._charts[0]
    for axis in (chart.x_axis, chart.y_axis):
        face = "-"
        tx = axis.txPr
        if tx is not None and tx.p and tx.p[0].pPr is not None and tx.p[0].pPr.defRPr is not None:
            latin = tx.p[0].pPr.defRPr.latin
            face = latin.typeface if latin is not None else "-"
        width = "-"
        if axis.spPr is not None and axis.spPr.ln is not None and axis.spPr.ln.w is not None:
            width = str(int(axis.spPr.ln.w))
        print("%s %s %s %d %d" % (axis.tagname, face, width, axis.majorGridlines is not None,
                                  axis.minorGridlines is not None))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "axes":
        axes(sys.argv[2])
