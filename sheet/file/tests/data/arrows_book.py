# Writes a flat ODF sheet with five block arrows whose head and shaft are moved off their
# defaults (right, left, down, up-down and left-right arrows of different proportions), which
# LibreOffice turns into an .xls with the arrows' own adjust values.
# Usage: arrows_book.py BOOK.fods
import sys

ARROWS = [
    ("Right", "right-arrow", "12000 5400", "1cm", "1cm", "4cm", "2cm"),
    ("Left", "left-arrow", "7000 3000", "6cm", "1cm", "4cm", "2cm"),
    ("Down", "down-arrow", "14000 6000", "1cm", "4cm", "2cm", "4cm"),
    ("UpDown", "up-down-arrow", "4000 5000", "5cm", "4cm", "2cm", "4cm"),
    ("LeftRight", "left-right-arrow", "5000 7000", "8cm", "4cm", "5cm", "2cm"),
]

shapes = "".join(
    f'<draw:custom-shape draw:name="{name}" draw:style-name="blue" svg:x="{x}" svg:y="{y}" svg:width="{w}" '
    f'svg:height="{h}"><draw:enhanced-geometry draw:type="{kind}" draw:modifiers="{adjusts}" '
    f'svg:viewBox="0 0 21600 21600"/></draw:custom-shape>'
    for name, kind, adjusts, x, y, w, h in ARROWS)
with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="blue" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#3060c0" draw:stroke="none"/>
 </style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Arrows"><table:shapes>{shapes}</table:shapes>
<table:table-row><table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
""")
