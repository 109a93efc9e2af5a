# Writes a flat ODF sheet that LibreOffice turns into .xls for the block-copy tests: in rows 2-6
# of the first sheet a spin button linked to B2, a check box linked to C2 and a text box, each
# anchored to its cells; the second sheet is empty.
import sys

doc = """<?xml version="1.0" encoding="UTF-8"?>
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
<office:body><office:spreadsheet>
 <table:table table:name="Panel">
  <office:forms form:automatic-focus="false" form:apply-design-mode="false">
   <form:form form:name="Standard">
    <form:value-range form:name="Speed" form:control-implementation="ooo:com.sun.star.form.component.SpinButton"
     xml:id="control1" form:id="control1" form:linked-cell="Panel.B2" form:min-value="0" form:max-value="50"
     form:step-size="5" form:value="10"/>
    <form:checkbox form:name="Run" form:control-implementation="ooo:com.sun.star.form.component.CheckBox"
     xml:id="control2" form:id="control2" form:label="Running" form:linked-cell="Panel.C2" form:current-state="checked"/>
   </form:form>
  </office:forms>
  <table:table-row><table:table-cell/></table:table-row>
  <table:table-row>
   <table:table-cell office:value-type="string"><text:p>speed</text:p></table:table-cell>
   <table:table-cell office:value-type="float" office:value="10"><text:p>10</text:p></table:table-cell>
   <table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>
  </table:table-row>
  <table:table-row><table:table-cell/>
   <table:table-cell>
    <draw:control draw:name="Speed" draw:control="control1" svg:width="1cm" svg:height="0.8cm" svg:x="0.2cm" svg:y="0.1cm"
     table:end-cell-address="Panel.C3" table:end-x="0.5cm" table:end-y="0.2cm"/>
   </table:table-cell>
   <table:table-cell>
    <draw:control draw:name="Run" draw:control="control2" svg:width="2cm" svg:height="0.6cm" svg:x="0.2cm" svg:y="0.1cm"
     table:end-cell-address="Panel.E3" table:end-x="0.5cm" table:end-y="0.2cm"/>
   </table:table-cell>
  </table:table-row>
  <table:table-row><table:table-cell/>
   <table:table-cell>
    <draw:frame draw:name="Note" svg:width="3cm" svg:height="1cm" svg:x="0.2cm" svg:y="0.1cm"
     table:end-cell-address="Panel.D6" table:end-x="0.5cm" table:end-y="0.2cm">
     <draw:text-box><text:p>Keep the valve shut</text:p></draw:text-box>
    </draw:frame>
   </table:table-cell>
  </table:table-row>
 </table:table>
 <table:table table:name="Copy">
  <table:table-row><table:table-cell/></table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
"""
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(doc)
