#!/usr/bin/python3
"""A sheet holding a chart, a picture and a shape, and what a saved package holds of them.

make DIR       DIR/mixed.xlsx (python3-xlsxwriter): sheet "Data" with values in A1:B5, a column
               chart of Data!$B$2:$B$5 over Data!$A$2:$A$5 at D2, a 2x2 PNG picture at D20 and a
               text box "Note" at H20; the drawing part holds the picture, the chart and the text
               box in that order.
parts FILE     the drawing part of the first sheet: one line per anchor with its from row and
               column (0-based) and the element it holds (graphicFrame, pic, sp, grpSp), then
               the chart parts of the package
charts FILE    per sheet (openpyxl) its title, its chart count and image count, and per chart its
               from row and one line per series with its values reference
"""
import re
import struct
import sys
import zipfile
import zlib


def png():
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def make(folder):
    import io
    import xlsxwriter

    book = xlsxwriter.Workbook(folder + "/mixed.xlsx")
    sheet = book.add_worksheet("Data")
    sheet.write_row(0, 0, ["Month", "North"])
    for r, row in enumerate([["Jan", 10], ["Feb", 20], ["Mar", 35], ["Apr", 5]]):
        sheet.write_row(r + 1, 0, row)
    chart = book.add_chart({"type": "column"})
    chart.add_series({"values": "=Data!$B$2:$B$5", "categories": "=Data!$A$2:$A$5"})
    sheet.insert_chart("D2", chart)
    sheet.insert_image("D20", "dot.png", {"image_data": io.BytesIO(png()), "x_scale": 20, "y_scale": 20})
    sheet.insert_textbox("H20", "Note", {"width": 120, "height": 40})
    book.close()


def parts(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        drawing = sorted(n for n in names if re.match(r"xl/drawings/drawing\d+\.xml$", n))[0]
        xml = z.read(drawing).decode("utf-8")
        for whole in re.finditer(r"<(?:xdr:)?(twoCellAnchor|oneCellAnchor|absoluteAnchor)\b(.*?)</(?:xdr:)?\1>",
                                 xml, re.S):
            body = whole.group(2)
            row = re.search(r"<(?:xdr:)?row>(\d+)<", body)
            col = re.search(r"<(?:xdr:)?col>(\d+)<", body)
            element = re.search(r"<(?:xdr:)?(graphicFrame|pic|sp|grpSp|cxnSp)\b", body)
            print(row.group(1) if row else "-", col.group(1) if col else "-", element.group(1) if element else "-")
        for name in sorted(n for n in names if re.match(r"xl/charts/chart\d+\.xml$", n)):
            print(name)


def charts(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(sheet.title, len(sheet._charts), len(sheet._images))
        for chart in sheet._charts:
            print("  chart at", chart.anchor._from.row)
            for series in chart.series:
                print("   ", series.val.numRef.f)


if __name__ == "__main__":
    {"make": make, "parts": parts, "charts": charts}[sys.argv[1]](sys.argv[2])
