# make PATH: an xlsxwriter workbook with two text boxes, whose geometries are then changed to an
# oval and a rounded rectangle (as a user reshapes a text box); shapes PATH: each shape of the
# first drawing, "name|txBox|geometry|text|anchor" (the anchor's two corners as column, offset,
# row, offset), and that openpyxl opens the workbook.
import re
import sys
import zipfile

import openpyxl
import xlsxwriter


def make(path):
    plain = path + ".plain.xlsx"
    wb = xlsxwriter.Workbook(plain)
    ws = wb.add_worksheet("Data")
    ws.write("A1", 5)
    ws.insert_textbox("B2", "Hello oval", {"width": 200, "height": 100})
    ws.insert_textbox("B10", "Rounded", {"width": 200, "height": 100})
    wb.close()
    with zipfile.ZipFile(plain) as zin, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "xl/drawings/drawing1.xml":
                data = data.replace(b'prst="rect"', b'prst="ellipse"', 1).replace(b'prst="rect"', b'prst="roundRect"', 1)
            zout.writestr(item, data)


def shapes(path):
    openpyxl.load_workbook(path)
    with zipfile.ZipFile(path) as z:
        xml = z.read("xl/drawings/drawing1.xml").decode()
    for anchor, sp in re.findall(r"(<xdr:from>.*?</xdr:to>).*?(<xdr:sp\b.*?</xdr:sp>)", xml, re.S):
        corners = ",".join(re.findall(r"<xdr:(?:col|colOff|row|rowOff)>(-?\d+)<", anchor))
        name = re.search(r'<xdr:cNvPr [^>]*name="([^"]*)"', sp).group(1)
        flag = re.search(r'<xdr:cNvSpPr\b[^>]*txBox="1"', sp) is not None
        geometry = re.search(r'prst="([A-Za-z]+)"', sp).group(1)
        text = "".join(re.findall(r"<a:t>([^<]*)</a:t>", sp))
        print("%s|%s|%s|%s|%s" % (name, flag, geometry, text, corners))


if __name__ == "__main__":
    {"make": make, "shapes": shapes}[sys.argv[1]](sys.argv[2])
