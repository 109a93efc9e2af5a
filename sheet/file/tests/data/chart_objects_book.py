# Charts with drawing objects and 3-D walls, made by LibreOffice over UNO and saved as .xls
# ("write DATA.xlsx BOOK.xls PROFILE"): openpyxl writes the data, LibreOffice adds a bar chart
# with a text box "Peak note" saying "Peak in March" in the chart's own drawing, and a 3-D bar
# chart whose walls are light green and whose floor is orange.
import os
import sys


def write(data, book, profile):
    import openpyxl
    import uno
    from com.sun.star.awt import Point, Rectangle, Size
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

    solid = uno.Enum("com.sun.star.drawing.FillStyle", "SOLID")
    with opened_document(data, profile) as doc:
        charts = doc.Sheets.getByIndex(0).getCharts()

        def add(name, y, diagram):
            charts.addNewByName(name, Rectangle(9000, y, 12000, 7000), (CellRangeAddress(0, 0, 0, 2, 4),), True,
                                True)
            chart = charts.getByName(name).getEmbeddedObject()
            chart.setDiagram(chart.createInstance(diagram))
            return chart

        noted = add("Noted", 500, "com.sun.star.chart.BarDiagram")
        page = noted.getDrawPage()
        box = noted.createInstance("com.sun.star.drawing.TextShape")
        page.add(box)
        box.setSize(Size(4000, 1000))
        box.setPosition(Point(1000, 500))
        box.setString("Peak in March")
        box.Name = "Peak note"

        deep = add("Deep", 8000, "com.sun.star.chart.BarDiagram")
        diagram = deep.getDiagram()
        diagram.Dim3D = True
        wall = diagram.getWall()
        wall.FillStyle = solid
        wall.FillColor = 0xCCFFCC
        floor = diagram.getFloor()
        floor.FillStyle = solid
        floor.FillColor = 0xFF9900

        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(book)), (prop("FilterName", "MS Excel 97"),))


if __name__ == "__main__":
    write(sys.argv[1], sys.argv[2], sys.argv[3])
