# Writes a flat ODF spreadsheet with a PNG picture, a cell comment, a check box linked to a cell
# and a conditional format; LibreOffice converts it to .xls for the drawing tests. The PNG's bytes
# go to the second argument.
import base64
import sys

from test_png import png

picture = png(24, 16)
with open(sys.argv[2], "wb") as f:
    f.write(picture)

doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0"
 xmlns:ooo="http://openoffice.org/2004/office"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <style:style style:name="Good" style:family="table-cell"><style:table-cell-properties fo:background-color="#c6efce"/></style:style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">
  <style:map style:condition="cell-content()&gt;5" style:apply-style-name="Good" style:base-cell-address="Sheet1.A1"/>
 </style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:table table:name="Sheet1">
  <office:forms form:automatic-focus="false" form:apply-design-mode="false">
   <form:form form:name="Form" form:control-implementation="ooo:com.sun.star.form.component.Form">
    <form:checkbox form:name="Check Box 1" form:control-implementation="ooo:com.sun.star.form.component.CheckBox"
     xml:id="control1" form:id="control1" form:label="Check me" form:current-state="checked"
     form:linked-cell="Sheet1.C3"/>
   </form:form>
  </office:forms>
  <table:shapes>
   <draw:frame draw:name="Picture 1" draw:z-index="0" svg:width="2cm" svg:height="1cm" svg:x="3cm" svg:y="3cm">
    <draw:image><office:binary-data>{base64.b64encode(picture).decode()}</office:binary-data></draw:image>
   </draw:frame>
   <draw:control draw:z-index="1" draw:control="control1" svg:width="3cm" svg:height="0.6cm" svg:x="6cm" svg:y="1cm"/>
  </table:shapes>
  <table:table-column table:number-columns-repeated="3"/>
  <table:table-row>
   <table:table-cell table:style-name="ce1" office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>
   <table:table-cell office:value-type="string"><office:annotation><dc:creator>Korvane</dc:creator><text:p>A note</text:p></office:annotation><text:p>x</text:p></table:table-cell>
  </table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
