# Writes a flat ODF sheet for LibreOffice to turn into the .xls of the note and drawing tests: two
# cell comments, a picture, a text box and a group of two rectangles, each anchored to the cells
# starts in, so that it moves with its cells and keeps its size.
import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../escher/tests/data"))
from test_png import png  # noqa: E402

picture = base64.b64encode(png(24, 16)).decode()


def cell(content="", value=None):
    if value is None:
        return f"<table:table-cell>{content}</table:table-cell>"
    return (f'<table:table-cell office:value-type="float" office:value="{value}">{content}'
            f"<text:p>{value}</text:p></table:table-cell>")


def note(text):
    return (f"<office:annotation><dc:creator>Korvane</dc:creator><text:p>{text}</text:p>"
            "</office:annotation>")


shapes = {
    (2, 1): '<draw:frame draw:name="Picture" svg:width="3cm" svg:height="1.5cm" svg:x="0.1cm" svg:y="0.1cm">'
            f"<draw:image><office:binary-data>{picture}</office:binary-data></draw:image></draw:frame>",
    (7, 1): '<draw:frame draw:name="Label" svg:width="4cm" svg:height="1cm" svg:x="0.1cm" svg:y="0.1cm">'
            "<draw:text-box><text:p>Boxed text</text:p></draw:text-box></draw:frame>",
    (11, 1): '<draw:g draw:name="Pair">'
             '<draw:rect svg:width="1cm" svg:height="1cm" svg:x="2.3cm" svg:y="5.2cm"/>'
             '<draw:rect svg:width="1cm" svg:height="1cm" svg:x="4.3cm" svg:y="5.2cm"/></draw:g>',
}
notes = {(1, 0): "Note on A2", (5, 6): "Note on G6"}
rows = []
for r in range(16):
    cells = []
    for c in range(8):
        content = shapes.get((r, c), "") + (note(notes[(r, c)]) if (r, c) in notes else "")
        cells.append(cell(content, r * 10 + c if c == 0 else None))
    rows.append("<table:table-row>" + "".join(cells) + "</table:table-row>")

doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
 <table:table table:name="Mixed">
  <table:table-column table:number-columns-repeated="8"/>
  {"".join(rows)}
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
