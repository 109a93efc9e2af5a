# Writes the two inputs LibreOffice turns into .xls for the shape tests: an .xlsx with cell
# comments (openpyxl) and a flat ODF sheet with a filled and outlined rectangle, an ellipse, a
# group of two rectangles, a picture and a text box whose second word is bold and red.
import base64
import os
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../escher/tests/data"))
from test_png import png  # noqa: E402

out = sys.argv[1]

wb = Workbook()
ws = wb.active
ws.title = "Notes"
ws["B2"] = "checked"
ws["B2"].comment = Comment("First note", "Korvane")
ws["D5"] = 5
ws["D5"].comment = Comment("Second note\nwith two lines", "Ünïcode Author")
wb.save(out + "/comments.xlsx")


picture = base64.b64encode(png(20, 12)).decode()
doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="orange" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#ff8000" draw:stroke="solid"
   svg:stroke-color="#0000ff" svg:stroke-width="0.1cm"/>
 </style:style>
 <style:style style:name="green" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#00a000" draw:stroke="none"/>
 </style:style>
 <style:style style:name="bold" style:family="text">
  <style:text-properties fo:font-weight="bold" fo:color="#c00000"/>
 </style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:table table:name="Shapes">
  <table:shapes>
   <draw:rect draw:name="Orange box" draw:style-name="orange" svg:width="3cm" svg:height="2cm" svg:x="1cm" svg:y="1cm"/>
   <draw:ellipse draw:name="Green ellipse" draw:style-name="green" svg:width="2cm" svg:height="2cm" svg:x="5cm" svg:y="1cm"/>
   <draw:g draw:name="Pair">
    <draw:rect draw:style-name="green" svg:width="1cm" svg:height="1cm" svg:x="1cm" svg:y="5cm"/>
    <draw:rect draw:style-name="orange" svg:width="1cm" svg:height="1cm" svg:x="3cm" svg:y="5cm"/>
   </draw:g>
   <draw:frame draw:name="Picture" svg:width="2cm" svg:height="1.2cm" svg:x="6cm" svg:y="5cm">
    <draw:image><office:binary-data>{picture}</office:binary-data></draw:image>
   </draw:frame>
   <draw:frame draw:name="Label" draw:style-name="green" svg:width="4cm" svg:height="1cm" svg:x="1cm" svg:y="8cm">
    <draw:text-box><text:p>Boxed <text:span text:style-name="bold">text</text:span></text:p></draw:text-box>
   </draw:frame>
  </table:shapes>
  <table:table-row><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell></table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(out + "/shapes.fods", "w", encoding="utf-8") as f:
    f.write(doc)
