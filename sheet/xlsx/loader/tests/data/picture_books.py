#!/usr/bin/python3
"""Workbooks with pictures for the drawing loader tests, and what openpyxl reads of them.

picture_books.py make BOOK.xlsx PNG JPEG   two pictures: the PNG one-cell anchored at B2, the JPEG
                                           two-cell anchored from D5 (offsets) to G12
picture_books.py dump BOOK.xlsx            one line per picture: md5, anchor kind, from col/row, to col/row
picture_books.py media BOOK.xlsx           the md5 of each xl/media part, sorted
"""
import hashlib
import sys
import zipfile

def make(path, png, jpeg):
    from openpyxl import Workbook
    from openpyxl.drawing.image import Image
    from openpyxl.drawing.spreadsheet_drawing import AnchorMarker, TwoCellAnchor
    from PIL import Image as Pil

    Pil.new("RGB", (40, 30), (200, 30, 30)).save(png)
    Pil.new("RGB", (64, 48), (30, 60, 200)).save(jpeg, quality=90)
    book = Workbook()
    sheet = book.active
    sheet.title = "Pictures"
    sheet["A1"] = "pictures"
    sheet.add_image(Image(png), "B2")
    second = Image(jpeg)
    second.anchor = TwoCellAnchor(editAs="oneCell", _from=AnchorMarker(col=3, row=4, colOff=95250, rowOff=19050),
                                  to=AnchorMarker(col=6, row=11, colOff=0, rowOff=0))
    sheet.add_image(second)
    book.save(path)

def marker(m):
    return "%d/%d" % (m.col + 1, m.row + 1)

def dump(path):
    from openpyxl import load_workbook
    for sheet in load_workbook(path).worksheets:
        for image in sheet._images:
            anchor = image.anchor
            kind = type(anchor).__name__
            line = [hashlib.md5(image._data()).hexdigest(), kind, marker(anchor._from)]
            if kind == "TwoCellAnchor":
                line.append(marker(anchor.to))
            print(" ".join(line))

def media(path):
    with zipfile.ZipFile(path) as archive:
        sums = [hashlib.md5(archive.read(n)).hexdigest() for n in archive.namelist() if n.startswith("xl/media/")]
    for s in sorted(sums):
        print(s)

if __name__ == "__main__":
    {"make": lambda: make(*sys.argv[2:5]), "dump": lambda: dump(sys.argv[2]),
     "media": lambda: media(sys.argv[2])}[sys.argv[1]]()
