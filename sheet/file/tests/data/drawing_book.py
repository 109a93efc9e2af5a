# A flat ODF sheet with two commented cells (each with its author) and a picture, for LibreOffice
# to turn into an .xls with notes and a picture.
import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../workbook/escher/tests/data"))
from test_png import png  # noqa: E402

picture = base64.b64encode(png(24, 16)).decode()


def commented(text, author, note):
    return (f'<table:table-cell office:value-type="string"><office:annotation><dc:creator>{author}</dc:creator>'
            f'<text:p>{note}</text:p></office:annotation><text:p>{text}</text:p></table:table-cell>')


doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
 <table:table table:name="Plant">
  <table:shapes>
   <draw:frame draw:name="Pump picture" svg:width="3cm" svg:height="2cm" svg:x="6cm" svg:y="2cm">
    <draw:image><office:binary-data>{picture}</office:binary-data></draw:image>
   </draw:frame>
  </table:shapes>
  <table:table-row><table:table-cell/>{commented("pump", "Ito", "Checked by Ito")}</table:table-row>
  <table:table-row><table:table-cell office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell/><table:table-cell/>{commented("valve", "Mori", "Replace in May")}</table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
