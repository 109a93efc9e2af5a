# Writes a flat ODF sheet that LibreOffice turns into .xls for the object-description tests: on
# "Plant" the colours of A1:A4 fill the list box "Pick" (multiple selection, the first and third
# chosen), beside it the rectangle "Tank" with a text, the picture "Pump picture", a group "Pair"
# of two rectangles and a commented cell C6; the second sheet "Spare" holds one rectangle.
import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../workbook/escher/tests/data"))
from test_png import png  # noqa: E402

picture = base64.b64encode(png(24, 16)).decode()


def cell(text):
    return f'<table:table-cell office:value-type="string"><text:p>{text}</text:p></table:table-cell>'


doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:ooo="http://openoffice.org/2004/office"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
 <table:table table:name="Plant">
  <office:forms form:automatic-focus="false" form:apply-design-mode="false">
   <form:form form:name="Standard">
    <form:listbox form:name="Pick" form:control-implementation="ooo:com.sun.star.form.component.ListBox"
     xml:id="control1" form:id="control1" form:multiple="true" form:size="4" form:dropdown="false"
     form:source-cell-range="Plant.A1:Plant.A4">
     <form:option form:label="red" form:current-selected="true"/>
     <form:option form:label="green"/>
     <form:option form:label="blue" form:current-selected="true"/>
     <form:option form:label="white"/>
    </form:listbox>
   </form:form>
  </office:forms>
  <table:shapes>
   <draw:frame draw:name="Pump picture" svg:width="3cm" svg:height="2cm" svg:x="12cm" svg:y="2cm">
    <draw:image><office:binary-data>{picture}</office:binary-data></draw:image>
   </draw:frame>
   <draw:g draw:name="Pair">
    <draw:rect draw:name="Left" svg:width="1cm" svg:height="1cm" svg:x="2cm" svg:y="5cm"/>
    <draw:rect draw:name="Right" svg:width="1cm" svg:height="1cm" svg:x="4cm" svg:y="5cm"/>
   </draw:g>
  </table:shapes>
  <table:table-row>{cell("red")}
   <table:table-cell>
    <draw:control draw:name="Pick" draw:control="control1" svg:width="2.5cm" svg:height="2cm" svg:x="0.1cm"
     svg:y="0.1cm" table:end-cell-address="Plant.C4" table:end-x="0.5cm" table:end-y="0.2cm"/>
   </table:table-cell>
   <table:table-cell/><table:table-cell/>
   <table:table-cell>
    <draw:rect draw:name="Tank" svg:width="3cm" svg:height="1.5cm" svg:x="0.2cm" svg:y="0.1cm"
     table:end-cell-address="Plant.F3" table:end-x="0.5cm" table:end-y="0.2cm"><text:p>Tank 1</text:p></draw:rect>
   </table:table-cell>
  </table:table-row>
  <table:table-row>{cell("green")}</table:table-row>
  <table:table-row>{cell("blue")}</table:table-row>
  <table:table-row>{cell("white")}</table:table-row>
  <table:table-row><table:table-cell/></table:table-row>
  <table:table-row><table:table-cell/><table:table-cell/>
   <table:table-cell office:value-type="string"><office:annotation><dc:creator>Ito</dc:creator>
    <text:p>Checked by Ito</text:p></office:annotation><text:p>valve</text:p></table:table-cell>
  </table:table-row>
 </table:table>
 <table:table table:name="Spare">
  <table:shapes>
   <draw:rect draw:name="Spare box" svg:width="2cm" svg:height="1cm" svg:x="1cm" svg:y="1cm"/>
  </table:shapes>
  <table:table-row><table:table-cell/></table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
