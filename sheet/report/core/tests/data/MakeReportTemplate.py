# Writes a daily report template with xlsxwriter (openpyxl writes no text boxes):
# MakeReportTemplate.py PATH PICTURE [group]. The control texts sit in text boxes; the drawing
# part is edited afterwards to give the boxes and the picture their names, as xlsxwriter names
# them "TextBox n" and "Picture n", and with "group" to put the band's box into a group.
import re
import sys
import zipfile

import xlsxwriter

path, picture = sys.argv[1], sys.argv[2]
group = sys.argv[3:] == ["group"]
book = xlsxwriter.Workbook(path)
s = book.add_worksheet("Daily")
s.set_column("A:A", 18)
s.set_column("B:B", 12)
s.set_column("C:C", 14)
s.set_column("D:D", 16)
s.set_header("&L<#DATE1>&CDaily report page &P of &N&R<#T1.#ROWCOUNT> rows")
s.set_footer("&Lplain footer")
s.write("A1", "Daily report", book.add_format({"bold": True, "font_size": 14}))
s.write("A2", "Day")
s.write("B2", "<#DATE1>", book.add_format({"num_format": "yyyy-mm-dd"}))
for col, title in enumerate(["Hour", "Value", "Photo", "Note"]):
    s.write(3, col, title, book.add_format({"italic": True, "bottom": 1}))
s.write("A5", "<#T1.ROW_DATETIME>", book.add_format({"num_format": "hh:mm"}))
s.write_url("B5", "https://example.com/value/*.T1.VALUE.*", string="<#T1.VALUE>")
s.write("C5", "")
s.set_row(4, 36)
s.write("A7", "End of report")
book.define_name("__T1__", "=Daily!$A$5:$D$5")
s.insert_image("C5", picture, {"x_offset": 2, "y_offset": 2})
s.insert_textbox("D5", "<#T1.VALUE> units", {"width": 100, "height": 30, "x_offset": 4, "y_offset": 8})
s.insert_textbox("C2", "Report day <#DATE1>", {"width": 120, "height": 20})
s.insert_textbox("F1", "**DAILY_REPORT**\nQUERY_OFFSET: -1\nSEQUENCE_NO: 1", {"width": 200, "height": 70})
s.insert_textbox("F6", "QUERY_TABLE\nNAME: T1\nTABLE: LOG\nTIME_FIELD: TS", {"width": 200, "height": 70})
s.insert_textbox("F11", "QUERY_SQL\nNAME: T1\nSQL:\nselect 1", {"width": 200, "height": 70})

q = book.add_worksheet("QUERY_DIALOG")
q.write("C2", "Choose the report")
for row, cells in enumerate([["TEXT", "Line", "LINE", "'A'"], ["DATE", "From", "D1", "today()"], [],
                             ["NUM", "Limit", "N", "5"]]):
    for col, text in enumerate(cells):
        q.write(3 + row, 1 + col, text)
book.define_name("QUERY_DESGIN", "=QUERY_DIALOG!$B$3")
q.insert_textbox("H2", "return 1\nend", {"width": 120, "height": 40})
book.close()

# xlsxwriter numbers the objects of a sheet together: the picture is 1, the band's box 2, the
# box outside the band 3.
names = {"TextBox 4": "INIT_PARAM", "TextBox 5": "Definition", "TextBox 6": "Second definition",
         "Picture 1": "&lt;#T1.PHOTO&gt;"}
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
for part in parts:
    if part.startswith("xl/drawings/drawing") and part.endswith(".xml"):
        xml = parts[part].decode()
        if part.endswith("drawing2.xml"):
            xml = xml.replace('name="TextBox 1"', 'name="QUERY_FUNCTION"')
        else:
            xml = re.sub(r'name="([^"]+)"', lambda m: 'name="%s"' % names.get(m.group(1), m.group(1)), xml)
            if group:
                start = xml.rfind("<xdr:sp ", 0, xml.find('name="TextBox 2"'))
                end = xml.find("</xdr:sp>", start) + len("</xdr:sp>")
                member = xml[start:end]
                off = re.search(r'<a:off x="(\d+)" y="(\d+)"/><a:ext cx="(\d+)" cy="(\d+)"/>', member).groups()
                xfrm = ('<a:xfrm><a:off x="%s" y="%s"/><a:ext cx="%s" cy="%s"/><a:chOff x="%s" y="%s"/>'
                        '<a:chExt cx="%s" cy="%s"/></a:xfrm>' % (off + off))
                xml = (xml[:start] + '<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="40" name="Group 1"/><xdr:cNvGrpSpPr/>'
                       '</xdr:nvGrpSpPr><xdr:grpSpPr>' + xfrm + '</xdr:grpSpPr>' + member + '</xdr:grpSp>' + xml[end:])
        parts[part] = xml.encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for part, data in parts.items():
        z.writestr(part, data)
