# Charts with error bars, series formatting and filled frames, made by LibreOffice over UNO
# ("write DATA.xlsx BOOK.xls PROFILE": openpyxl writes the data, LibreOffice adds the charts and
# saves an .xls), or the charts of an .xlsx one line each ("dump BOOK.xlsx"), read from its chart
# XML: the chart's fill, the plot area's fill, whether it has a legend, then per series its
# values reference, colour, line width, marker, smoothing and error bars.
import os
import sys
import zipfile
import xml.etree.ElementTree as ET

C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def write(data, book, profile):
    import openpyxl
    import uno
    from com.sun.star.awt import Rectangle, Size
    from com.sun.star.table import CellRangeAddress

    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from lo_office import opened_document, prop

    wb = openpyxl.Workbook()
    sheet = wb.active
    sheet.title = "Data"
    sheet.append(["Month", "North", "South"])
    for row in [["Jan", 10, 30], ["Feb", 20, 25], ["Mar", 35, 15], ["Apr", 5, 40]]:
        sheet.append(row)
    wb.save(data)

    def enum(kind, value):
        return uno.Enum(kind, value)

    with opened_document(data, profile) as doc:
        target = doc.Sheets.getByIndex(0)
        charts = target.getCharts()

        def add(name, x, y, last_col, diagram):
            rect = Rectangle(x, y, 12000, 7000)
            ranges = CellRangeAddress(0, 0, 0, last_col, 4)
            charts.addNewByName(name, rect, (ranges,), True, True)
            chart = charts.getByName(name).getEmbeddedObject()
            chart.setDiagram(chart.createInstance(diagram))
            chart.HasLegend = True
            return chart

        bars = add("Bars", 9000, 500, 2, "com.sun.star.chart.BarDiagram")
        area = bars.getArea()
        area.FillStyle = enum("com.sun.star.drawing.FillStyle", "SOLID")
        area.FillColor = 0xFFFF99
        north = bars.getDiagram().getDataRowProperties(0)
        north.FillColor = 0x3366CC
        north.ErrorCategory = enum("com.sun.star.chart.ChartErrorCategory", "CONSTANT_VALUE")
        north.ConstantErrorHigh = 2.0
        north.ConstantErrorLow = 2.0
        north.ErrorIndicator = enum("com.sun.star.chart.ChartErrorIndicatorType", "TOP_AND_BOTTOM")
        south = bars.getDiagram().getDataRowProperties(1)
        south.ErrorCategory = enum("com.sun.star.chart.ChartErrorCategory", "CONSTANT_VALUE")
        south.ConstantErrorHigh = 3.0
        south.ErrorIndicator = enum("com.sun.star.chart.ChartErrorIndicatorType", "UPPER")

        trend = add("Trend", 9000, 8000, 1, "com.sun.star.chart.LineDiagram")
        diagram = trend.getDiagram()
        diagram.SplineType = 1
        wall = diagram.getWall()
        wall.FillStyle = enum("com.sun.star.drawing.FillStyle", "SOLID")
        wall.FillColor = 0xCCE5FF
        line = diagram.getDataRowProperties(0)
        line.setPropertyValue("Color", 0xCC0000)
        line.LineWidth = 100
        line.SymbolType = 1
        line.SymbolSize = Size(250, 250)

        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(book)), (prop("FilterName", "MS Excel 97"),))


def fill(sppr):
    if sppr is None:
        return "-"
    solid = sppr.find(A + "solidFill")
    if solid is not None:
        colour = solid.find(A + "srgbClr")
        return colour.get("val") if colour is not None else "solid"
    return "none" if sppr.find(A + "noFill") is not None else "-"


def series_line(ser):
    parts = []
    val = ser.find(C + "val")
    f = val.find(".//" + C + "f") if val is not None else None
    parts.append(f.text if f is not None else "-")
    sppr = ser.find(C + "spPr")
    parts.append("fill " + fill(sppr))
    ln = sppr.find(A + "ln") if sppr is not None else None
    if ln is not None:
        parts.append("line %s %s" % (ln.get("w", "-"), fill(ln)))
    marker = ser.find(C + "marker")
    if marker is not None and marker.find(C + "symbol") is not None:
        parts.append("marker " + marker.find(C + "symbol").get("val"))
    smooth = ser.find(C + "smooth")
    if smooth is not None:
        parts.append("smooth " + smooth.get("val"))
    for bars in ser.findall(C + "errBars"):
        kind = bars.find(C + "errBarType").get("val")
        source = bars.find(C + "errValType").get("val")
        value = bars.find(C + "val")
        parts.append("errbars %s %s %s" % (kind, source, value.get("val") if value is not None else "-"))
    return " ".join(parts)


def dump(book):
    with zipfile.ZipFile(book) as z:
        names = sorted((n for n in z.namelist() if n.startswith("xl/charts/chart") and n.endswith(".xml")),
                       key=lambda n: int(n[len("xl/charts/chart"):-4]))
        for name in names:
            space = ET.fromstring(z.read(name))
            chart = space.find(C + "chart")
            plot = chart.find(C + "plotArea")
            line = ["chart " + fill(space.find(C + "spPr")), "plot " + fill(plot.find(C + "spPr")),
                    "legend" if chart.find(C + "legend") is not None else "no legend"]
            for ser in plot.iter(C + "ser"):
                line.append("| " + series_line(ser))
            print(" ".join(line))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        dump(sys.argv[2])
