# Writes the small theme package an .xls THEME record carries (a theme manager part related to one
# theme part) holding a theme that is not the default one: openpyxl's Office theme renamed, with
# its first accent colour, the heading and body fonts, a system colour and a colour transform
# changed.
import sys
import zipfile
from openpyxl.writer.theme import theme_xml


def changed(xml, old, new):
    assert old in xml, old
    return xml.replace(old, new, 1)


xml = changed(theme_xml, 'name="Office Theme"', 'name="Plant Theme"')
xml = changed(xml, '<a:srgbClr val="4F81BD"/>', '<a:srgbClr val="123456"/>')
xml = changed(xml, '<a:srgbClr val="C0504D"/>', '<a:hslClr hue="7200000" sat="50%" lum="40000"><a:lumMod val="75000"/></a:hslClr>')
xml = changed(xml, '<a:latin typeface="Cambria"/>', '<a:latin typeface="Georgia" pitchFamily="18" charset="0"/>')
xml = changed(xml, '<a:latin typeface="Calibri"/>', '<a:latin typeface="Verdana"/>')
xml = changed(xml, '<a:font script="Jpan"', '<a:font script="Geor" typeface="Sylfaen"/><a:font script="Jpan"')

rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s" Target="%s"/></Relationships>')
office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    package.writestr("[Content_Types].xml",
                     '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/>'
                     '<Override PartName="/theme/theme/themeManager.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.themeManager+xml"/>'
                     '<Override PartName="/theme/theme/theme1.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/></Types>')
    package.writestr("_rels/.rels", rels % (office + "officeDocument", "theme/theme/themeManager.xml"))
    package.writestr("theme/theme/themeManager.xml",
                     '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                     '<a:themeManager xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"/>')
    package.writestr("theme/theme/_rels/themeManager.xml.rels", rels % (office + "theme", "theme1.xml"))
    package.writestr("theme/theme/theme1.xml", xml)
