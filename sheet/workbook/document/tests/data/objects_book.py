# Writes a flat ODF sheet that LibreOffice turns into .xls for the drawing-object tests: a group
# holding a rectangle and a nested group of two ellipses, two rectangles joined by a connector, a
# picture, and a check box linked to cell B2 beside a list box filled from A1:A3; a second sheet
# holds no objects.
import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../escher/tests/data"))
from test_png import png  # noqa: E402

picture = base64.b64encode(png(16, 10)).decode()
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
 xmlns:ooo="http://openoffice.org/2004/office"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="fill" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#3070c0" draw:stroke="solid"/>
 </style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:table table:name="Objects">
  <office:forms form:automatic-focus="false" form:apply-design-mode="false">
   <form:form form:name="Standard">
    <form:checkbox form:name="Tick" form:control-implementation="ooo:com.sun.star.form.component.CheckBox"
     xml:id="control1" form:id="control1" form:label="Tick me" form:linked-cell="Objects.B2" form:current-state="checked"/>
    <form:listbox form:name="Choices" form:control-implementation="ooo:com.sun.star.form.component.ListBox"
     xml:id="control2" form:id="control2" form:source-cell-range="Objects.A1:Objects.A3" form:linked-cell="Objects.C2" form:size="3"/>
   </form:form>
  </office:forms>
  <table:shapes>
   <draw:g draw:name="Outer">
    <draw:rect draw:name="Base" draw:style-name="fill" svg:width="4cm" svg:height="1cm" svg:x="1cm" svg:y="1cm"/>
    <draw:g draw:name="Inner">
     <draw:ellipse draw:name="Left eye" draw:style-name="fill" svg:width="1cm" svg:height="1cm" svg:x="1cm" svg:y="2.5cm"/>
     <draw:ellipse draw:name="Right eye" draw:style-name="fill" svg:width="1cm" svg:height="1cm" svg:x="4cm" svg:y="2.5cm"/>
    </draw:g>
   </draw:g>
   <draw:rect draw:name="From" draw:id="id1" xml:id="id1" draw:style-name="fill" svg:width="2cm" svg:height="1cm" svg:x="7cm" svg:y="1cm"/>
   <draw:rect draw:name="To" draw:id="id2" xml:id="id2" draw:style-name="fill" svg:width="2cm" svg:height="1cm" svg:x="11cm" svg:y="3cm"/>
   <draw:connector draw:name="Link" draw:type="standard" draw:start-shape="id1" draw:end-shape="id2"
    draw:start-glue-point="1" draw:end-glue-point="3" svg:x1="9cm" svg:y1="1.5cm" svg:x2="11cm" svg:y2="3.5cm"/>
   <draw:frame draw:name="Picture" svg:width="2cm" svg:height="1.2cm" svg:x="1cm" svg:y="5cm">
    <draw:image><office:binary-data>{picture}</office:binary-data></draw:image>
   </draw:frame>
   <draw:control draw:name="Tick" draw:control="control1" svg:width="3cm" svg:height="0.6cm" svg:x="7cm" svg:y="5cm"/>
   <draw:control draw:name="Choices" draw:control="control2" svg:width="3cm" svg:height="1.5cm" svg:x="11cm" svg:y="5cm"/>
  </table:shapes>
  <table:table-column table:number-columns-repeated="3"/>
  <table:table-row><table:table-cell office:value-type="string"><text:p>alpha</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>beta</text:p></table:table-cell>
   <table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>gamma</text:p></table:table-cell></table:table-row>
 </table:table>
 <table:table table:name="Copy">
  <table:table-row><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell></table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
