#!/usr/bin/python3
"""A chart sheet whose chart carries user shapes, for the chart sheet tests.

make DIR       DIR/chartsheet.xlsx (python3-xlsxwriter): sheet "Data" and the chart sheet
               "Sales" with a column chart of Data!B2:B5, into whose chart part a user-shapes
               part is put: a yellow text box by two corners and a blue ellipse by a corner
               and a size
dump FILE      the sheets with their kind and chart count (openpyxl), the chart sheet's drawing
               anchor, and one line per user shape of the first chart part that has any
"""
import re
import sys
import zipfile

CDR = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing"
USER_SHAPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<c:userShapes xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
    '<cdr:relSizeAnchor xmlns:cdr="' + CDR + '"><cdr:from><cdr:x>0.1</cdr:x><cdr:y>0.12</cdr:y></cdr:from>'
    '<cdr:to><cdr:x>0.45</cdr:x><cdr:y>0.25</cdr:y></cdr:to><cdr:sp macro="" textlink="">'
    '<cdr:nvSpPr><cdr:cNvPr id="2" name="Peak note"/><cdr:cNvSpPr txBox="1"/></cdr:nvSpPr>'
    '<cdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>'
    '</a:prstGeom><a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill><a:ln w="19050"><a:solidFill>'
    '<a:srgbClr val="FF0000"/></a:solidFill></a:ln></cdr:spPr><cdr:txBody><a:bodyPr wrap="square"/><a:lstStyle/>'
    '<a:p><a:r><a:rPr lang="en-US" sz="1400"/><a:t>Peak in March</a:t></a:r></a:p></cdr:txBody></cdr:sp>'
    '</cdr:relSizeAnchor>'
    '<cdr:absSizeAnchor xmlns:cdr="' + CDR + '"><cdr:from><cdr:x>0.7</cdr:x><cdr:y>0.6</cdr:y></cdr:from>'
    '<cdr:ext cx="1270000" cy="635000"/><cdr:sp macro="" textlink=""><cdr:nvSpPr><cdr:cNvPr id="3" name="Mark"/>'
    '<cdr:cNvSpPr/></cdr:nvSpPr><cdr:spPr><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom><a:solidFill>'
    '<a:srgbClr val="0070C0"/></a:solidFill></cdr:spPr></cdr:sp></cdr:absSizeAnchor></c:userShapes>')


def make(folder):
    import xlsxwriter
    path = folder + "/chartsheet.xlsx"
    book = xlsxwriter.Workbook(path)
    data = book.add_worksheet("Data")
    data.write_row(0, 0, ["Month", "North"])
    for i, row in enumerate([["Jan", 10], ["Feb", 12], ["Mar", 19], ["Apr", 14]]):
        data.write_row(i + 1, 0, row)
    sheet = book.add_chartsheet("Sales")
    chart = book.add_chart({"type": "column"})
    chart.add_series({"name": "=Data!$B$1", "categories": "=Data!$A$2:$A$5", "values": "=Data!$B$2:$B$5"})
    chart.set_title({"name": "Sales"})
    sheet.set_chart(chart)
    book.close()
    # The user shapes go into the chart part, its relationships and the content types.
    with zipfile.ZipFile(path) as source:
        entries = {name: source.read(name) for name in source.namelist()}
    chart_xml = entries["xl/charts/chart1.xml"].decode()
    if 'xmlns:r=' not in chart_xml:
        chart_xml = chart_xml.replace("<c:chartSpace ", '<c:chartSpace xmlns:r="http://schemas.openxmlformats.org/'
                                      'officeDocument/2006/relationships" ', 1)
    chart_xml = chart_xml.replace("</c:chartSpace>", '<c:userShapes r:id="rId9"/></c:chartSpace>')
    entries["xl/charts/chart1.xml"] = chart_xml.encode()
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.'
            'openxmlformats.org/package/2006/relationships"><Relationship Id="rId9" Type="http://schemas.'
            'openxmlformats.org/officeDocument/2006/relationships/chartUserShapes" '
            'Target="../drawings/drawing9.xml"/></Relationships>')
    entries["xl/charts/_rels/chart1.xml.rels"] = rels.encode()
    entries["xl/drawings/drawing9.xml"] = USER_SHAPES.encode()
    types = entries["[Content_Types].xml"].decode()
    types = types.replace("</Types>", '<Override PartName="/xl/drawings/drawing9.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.drawingml.chartshapes+xml"/></Types>')
    entries["[Content_Types].xml"] = types.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in entries.items():
            target.writestr(name, data)


def text_of(xml, name):
    found = re.search(r"<(?:\w+:)?" + name + r">([^<]*)</", xml)
    return found.group(1) if found else "-"


def dump(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets + book.chartsheets:
        kind = "chartsheet" if sheet in book.chartsheets else "worksheet"
        print("sheet", sheet.title, kind, len(sheet._charts))
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        for name in sorted(names):
            if re.match(r"xl/drawings/\w+\.xml$", name):
                xml = package.read(name).decode("utf-8-sig")
                if "absoluteAnchor" in xml:
                    print("anchor absolute", "graphicFrame" in xml)
        for name in sorted(names):
            if re.match(r"xl/drawings/\w+\.xml$", name):
                xml = package.read(name).decode("utf-8-sig")
                if "<c:userShapes" not in xml:
                    continue
                for kind, body in re.findall(r"<cdr:(rel|abs)SizeAnchor[^>]*>(.*?)</cdr:(?:rel|abs)SizeAnchor>",
                                             xml, re.S):
                    corners = re.findall(r"<cdr:([xy])>([^<]*)</cdr:", body)
                    ext = re.search(r'<cdr:ext cx="(\d+)" cy="(\d+)"', body)
                    fill = re.search(r'<a:solidFill><a:srgbClr val="(\w+)"', body)
                    print("shape", kind, " ".join(v for _, v in corners),
                          " ".join(ext.groups()) if ext else "-", fill.group(1) if fill else "-",
                          text_of(body, "a:t"))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
