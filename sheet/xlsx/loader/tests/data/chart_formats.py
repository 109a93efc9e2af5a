#!/usr/bin/python3
"""Formatted charts for the chart loader tests.

make DIR       DIR/formats.xlsx: python3-xlsxwriter charts with coloured and outlined series,
               dashed lines, markers, coloured points, fonts in titles, axes, legend and data
               labels, gridlines, a filled chart area and a gradient plot area
dump FILE      per chart part, one line per formatted element: its place and its shape or text
               properties as openpyxl reads and writes them back
edits FILE     what openpyxl sees of the first chart's edited parts: its groups, legend position,
               plot area fill, title font and which series show their values
pixels PNG RGB how many pixels of the picture have about that colour (hex)
"""
import sys


def make(folder):
    import xlsxwriter
    book = xlsxwriter.Workbook("%s/formats.xlsx" % folder)
    sheet = book.add_worksheet("Data")
    sheet.write_row(0, 0, ["Month", "North", "South", "East"])
    rows = [["Jan", 10, 4, 7], ["Feb", 12, 6, 3], ["Mar", 9, 8, 5], ["Apr", 14, 5, 6], ["May", 11, 9, 8]]
    for i, row in enumerate(rows):
        sheet.write_row(i + 1, 0, row)

    column = book.add_chart({"type": "column"})
    column.add_series({"name": "=Data!$B$1", "categories": "=Data!$A$2:$A$6", "values": "=Data!$B$2:$B$6",
                       "fill": {"color": "#C00000"},
                       "border": {"color": "#1F3864", "width": 2, "dash_type": "dash"},
                       "points": [None, {"fill": {"color": "#00B050"}}],
                       "data_labels": {"value": True, "position": "outside_end",
                                       "font": {"name": "Courier New", "size": 9, "bold": True,
                                                "color": "#7030A0"}}})
    column.add_series({"name": "=Data!$C$1", "categories": "=Data!$A$2:$A$6", "values": "=Data!$C$2:$C$6",
                       "pattern": {"pattern": "percent_50", "fg_color": "#FFC000", "bg_color": "#FFFFFF"}})
    column.set_title({"name": "Formatted columns",
                      "name_font": {"name": "Georgia", "size": 16, "bold": True, "italic": True,
                                    "color": "#C55A11"}})
    column.set_x_axis({"num_font": {"italic": True, "size": 9, "color": "#2F5597"},
                       "line": {"color": "#FF0000", "width": 1.5},
                       "name": "Month", "name_font": {"size": 11, "color": "#548235"}})
    column.set_y_axis({"major_gridlines": {"visible": True,
                                           "line": {"color": "#BFBFBF", "dash_type": "round_dot"}},
                       "num_font": {"rotation": -30, "color": "#833C0B"}})
    column.set_legend({"position": "bottom", "font": {"size": 10, "bold": True, "color": "#0070C0"}})
    column.set_chartarea({"fill": {"color": "#FFF2CC"}, "border": {"color": "#1F3864", "width": 1.25}})
    column.set_plotarea({"gradient": {"colors": ["#DDEBF7", "#9BC2E6"], "angle": 45}})
    sheet.insert_chart("A8", column, {"x_scale": 0.85})

    line = book.add_chart({"type": "line"})
    line.add_series({"name": "=Data!$D$1", "categories": "=Data!$A$2:$A$6", "values": "=Data!$D$2:$D$6",
                     "line": {"color": "#00B050", "width": 3.25, "dash_type": "long_dash"},
                     "marker": {"type": "diamond", "size": 8, "fill": {"color": "#FFC000"},
                                "border": {"color": "#000000"}}})
    line.add_series({"name": "=Data!$B$1", "categories": "=Data!$A$2:$A$6", "values": "=Data!$B$2:$B$6",
                     "line": {"none": True},
                     "marker": {"type": "circle", "size": 6, "fill": {"none": True},
                                "border": {"color": "#7030A0", "width": 1}},
                     "trendline": {"type": "linear", "line": {"color": "#FF0000", "dash_type": "dash"}}})
    line.set_title({"name": "=Data!$D$1", "name_font": {"name": "Arial", "size": 12, "color": "#FF0000"}})
    line.set_up_down_bars()
    line.set_drop_lines({"line": {"color": "#A6A6A6", "dash_type": "square_dot"}})
    line.set_chartarea({"border": {"none": True}, "fill": {"none": True}})
    line.set_legend({"none": True})
    sheet.insert_chart("A24", line)
    book.close()


def describe(node):
    from openpyxl.xml.functions import tostring
    text = tostring(node.to_tree()).decode("utf-8")
    # A gradient saved here says that it turns with the shape, which xlsxwriter leaves unsaid.
    return text.replace(' rotWithShape="1"', "")


def formatted(place, owner, out):
    """The shape and text properties an element carries."""
    for attribute, tag in (("spPr", "spPr"), ("graphicalProperties", "spPr"), ("txPr", "txPr"),
                           ("textProperties", "txPr")):
        value = getattr(owner, attribute, None)
        if value is not None and (place, tag) not in out:
            out[(place, tag)] = describe(value)


def walk(space):
    out = {}
    formatted("chartSpace", space, out)
    chart = space.chart
    if chart.title is not None:
        formatted("title", chart.title, out)
        if chart.title.tx is not None and chart.title.tx.rich is not None:
            out[("title", "rich")] = describe(chart.title.tx.rich)
    plot = chart.plotArea
    formatted("plotArea", plot, out)
    for g, group in enumerate(plot._charts):
        for line in ("dropLines", "hiLowLines"):
            if getattr(group, line, None) is not None:
                formatted("group%d.%s" % (g, line), getattr(group, line), out)
        bars = getattr(group, "upDownBars", None)
        if bars is not None:
            for side in ("upBars", "downBars"):
                if getattr(bars, side) is not None:
                    formatted("group%d.%s" % (g, side), getattr(bars, side), out)
        for s, series in enumerate(group.series):
            place = "group%d.series%d" % (g, s)
            formatted(place, series, out)
            for point in series.dPt:
                formatted("%s.point%d" % (place, point.idx), point, out)
            if series.marker is not None:
                formatted(place + ".marker", series.marker, out)
            if series.dLbls is not None:
                formatted(place + ".labels", series.dLbls, out)
            if series.trendline is not None:
                formatted(place + ".trendline", series.trendline, out)
    axes = plot._axes.values() if isinstance(plot._axes, dict) else plot._axes
    for axis in sorted(axes, key=lambda axis: axis.axId):
        place = "%s%d" % (axis.tagname, axis.axId)
        formatted(place, axis, out)
        if axis.majorGridlines is not None:
            formatted(place + ".majorGridlines", axis.majorGridlines, out)
        if axis.title is not None:
            formatted(place + ".title", axis.title, out)
            if axis.title.tx is not None and axis.title.tx.rich is not None:
                out[(place + ".title", "rich")] = describe(axis.title.tx.rich)
    if chart.legend is not None:
        formatted("legend", chart.legend, out)
    return out


def dump(path):
    import zipfile
    from openpyxl.chart.chartspace import ChartSpace
    from openpyxl.xml.functions import fromstring
    with zipfile.ZipFile(path) as package:
        names = sorted(n for n in package.namelist() if n.startswith("xl/charts/chart"))
        for number, name in enumerate(names):
            space = ChartSpace.from_tree(fromstring(package.read(name)))
            for (place, tag), text in sorted(walk(space).items()):
                print("chart%d %s %s %s" % (number + 1, place, tag, text))


def colour(fill):
    if fill is None or fill.srgbClr is None:
        return "none"
    return getattr(fill.srgbClr, "val", fill.srgbClr)


def edits(path):
    import zipfile
    from openpyxl.chart.chartspace import ChartSpace
    from openpyxl.xml.functions import fromstring
    with zipfile.ZipFile(path) as package:
        space = ChartSpace.from_tree(fromstring(package.read("xl/charts/chart1.xml")))
    chart = space.chart
    plot = chart.plotArea
    print("groups", " ".join(group.tagname for group in plot._charts))
    print("legend", chart.legend.legendPos if chart.legend is not None else "none")
    fill = plot.spPr.solidFill if plot.spPr is not None else None
    print("plot fill", colour(fill))
    font = chart.title.tx.rich.p[0].r[0].rPr
    print("title font", font.latin.typeface if font.latin is not None else "none", int(font.sz), colour(font.solidFill))
    shown = []
    for group in plot._charts:
        for series in group.series:
            shown.append("1" if series.dLbls is not None and series.dLbls.showVal else "0")
    print("values shown", " ".join(shown))


def pixels(path, rgb):
    from PIL import Image
    want = tuple(int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    image = Image.open(path).convert("RGB")
    print(sum(1 for p in image.getdata() if all(abs(a - b) <= 24 for a, b in zip(p, want))))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "edits":
        edits(sys.argv[2])
    elif sys.argv[1] == "pixels":
        pixels(sys.argv[2], sys.argv[3])
    else:
        dump(sys.argv[2])
