# Writes a flat ODF sheet with three check boxes linked to B2, C2 and D2 (Pump checked, Valve not,
# Fan checked) and a button Go, which LibreOffice turns into the .xlsx of the check-box tests.
import sys
head = """<?xml version="1.0" encoding="UTF-8"?>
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
"""
boxes = [("Pump", "B2", "checked"), ("Valve", "C2", "unchecked"), ("Fan", "D2", "checked")]
controls = ""
for i, (name, cell, state) in enumerate(boxes, 1):
    controls += ('<form:checkbox form:name="%s" form:control-implementation="ooo:com.sun.star.form.component.CheckBox" '
                 'xml:id="control%d" form:id="control%d" form:label="%s" form:linked-cell="Panel.%s" '
                 'form:current-state="%s"/>\n' % (name, i, i, name, cell, state))
controls += ('<form:button form:name="Go" form:control-implementation="ooo:com.sun.star.form.component.CommandButton" '
             'xml:id="control4" form:id="control4" form:label="Go"/>\n')
rows = '<table:table-row><table:table-cell/><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell><table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSE</text:p></table:table-cell><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell></table:table-row>'
cells = ""
for i in range(1, 5):
    cells += ('<table:table-row><table:table-cell/><table:table-cell><draw:control draw:name="c%d" draw:control="control%d" '
              'svg:width="2cm" svg:height="0.6cm" svg:x="0.2cm" svg:y="0.1cm" table:end-cell-address="Panel.D%d" '
              'table:end-x="0.5cm" table:end-y="0.2cm"/></table:table-cell></table:table-row>' % (i, i, i + 2))
doc = head + controls + '</form:form></office:forms><table:table-row><table:table-cell/></table:table-row>' + rows + cells + \
    '</table:table></office:spreadsheet></office:body></office:document>'
open(sys.argv[1], "w", encoding="utf-8").write(doc)
