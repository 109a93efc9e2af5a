# Workbooks of the round-trip tests written by the peers, and what openpyxl reads of a workbook.
#   roundtrip_books.py openpyxl OUT | xlsxwriter OUT   write a workbook
#   roundtrip_books.py dump IN                        print openpyxl's reading, one line per fact
# The dump's lines start with their kind (sheet, cell, value, style, merge, comment, author, valid,
# message, rule, table, image, protect, column, row, freeze, tab, link, print, name); the tests
# compare the kinds the file object shows.
import datetime
import os
import struct
import sys
import zipfile
import zlib



def png():
    # A 2 x 2 RGB picture.
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + bytes([255, 0, 0, 0, 0, 255]) for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def picture(out):
    path = os.path.join(os.path.dirname(os.path.abspath(out)), "dot.png")
    with open(path, "wb") as f:
        f.write(png())
    return path


def make_openpyxl(path):
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.drawing.image import Image
    from openpyxl.formatting.rule import CellIsRule, FormulaRule
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    from openpyxl.worksheet.hyperlink import Hyperlink
    from openpyxl.worksheet.table import Table, TableStyleInfo
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Plant"
    ws["A1"], ws["B1"], ws["C1"], ws["D1"] = "Tank", 12.5, True, -0.000125
    ws["E1"] = "Zürich 東京"
    ws["F1"] = datetime.datetime(2024, 2, 29, 6, 30)
    ws["F1"].number_format = "yyyy-mm-dd hh:mm"
    ws["G1"] = datetime.date(1999, 12, 31)
    ws["G1"].number_format = "d-mmm-yy"
    ws["A2"] = "=B1*2"
    ws["B2"] = '=A1&" level"'
    ws["C2"] = "=SUM(B1:B2)+Hidden!A1"
    ws["D2"] = "=B1:B2*3"
    ws.formula_attributes["D2"] = {"t": "array", "ref": "D2:D3"}
    ws["A4"] = "two\nlines"
    ws["A5"] = "bold"
    ws["A5"].font = Font(name="Arial", size=14, bold=True, italic=True, underline="single", color="FF0000FF")
    ws["B5"] = "fill"
    ws["B5"].fill = PatternFill("solid", fgColor="FFFFFF00")
    ws["C5"] = "frame"
    ws["C5"].border = Border(left=Side("thick", color="FF00FF00"), right=Side("thin"), top=Side("dashed"),
                             bottom=Side("double"))
    ws["D5"] = 0.25
    ws["D5"].number_format = "0.000%"
    ws["E5"] = 1234567.891
    ws["E5"].number_format = "#,##0.00"
    ws["F5"] = "wrap"
    ws["F5"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
    ws["G5"] = "struck"
    ws["G5"].font = Font(name="Courier New", size=9, strike=True)
    ws.merge_cells("A7:C8")
    ws["A7"] = "merged"
    ws["B1"].comment = Comment("Level in m", "Ann")
    ws["E5"].comment = Comment("Two\nlines", "Bob")
    dv = DataValidation(type="list", formula1='"low,high"', allow_blank=True, showErrorMessage=True,
                        errorStyle="warning", error="Pick low or high", errorTitle="Level", prompt="low or high",
                        showInputMessage=True)
    dv.add("H1:H4")
    ws.add_data_validation(dv)
    whole = DataValidation(type="whole", operator="between", formula1="1", formula2="10")
    whole.add("I1:I4")
    ws.add_data_validation(whole)
    ws.conditional_formatting.add("B1:B4", CellIsRule(operator="greaterThan", formula=["10"],
                                                      fill=PatternFill(bgColor="FFFFC7CE")))
    ws.conditional_formatting.add("A10:A12", FormulaRule(formula=["MOD(ROW(),2)=0"], font=Font(bold=True)))
    ws.protection.sheet = True
    ws.add_image(Image(picture(path)), "K2")
    ws.column_dimensions["B"].width = 21.5
    ws.column_dimensions["J"].hidden = True
    ws.row_dimensions[4].height = 33
    ws.freeze_panes = "B2"
    ws.sheet_properties.tabColor = "FF00B050"
    ws["E1"].hyperlink = "https://example.org/plant"
    ws["A4"].hyperlink = Hyperlink(ref="A4", location="Data!A1")
    ws.print_title_rows = "1:1"
    ws.print_area = "A1:G12"

    data = wb.create_sheet("Data")
    data.append(["Item", "Qty", "Price"])
    for row in [("pump", 2, 10.5), ("valve", 5, 3.25), ("fan", 1, 99)]:
        data.append(row)
    table = Table(displayName="Stock", ref="A1:C4")
    table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    data.add_table(table)
    data["E1"] = "=SUM(B2:B4)"
    hidden = wb.create_sheet("Hidden")
    hidden.sheet_state = "hidden"
    hidden["A1"] = 7
    odd = wb.create_sheet("Tank's Data")
    odd["A1"] = " padded <&> \"quoted\" "
    odd["A2"] = "007"
    odd["A3"] = "#N/A"
    odd["A4"] = "tab\tand\nbreak"
    odd["A5"] = 1e300
    odd["A6"] = -0.1 + 0.3
    odd["B1"] = "='Tank''s Data'!A5/2"
    odd["B2"] = '=IFERROR(1/0,"none")'
    odd["B3"] = '=_xlfn.CONCAT(A2,"-",Plant!A1)'
    odd["B4"] = "=_xlfn.STDEV.S(Plant!B1:B2)"
    odd["B5"] = "=COUNTIF(Plant!A1:G1,\">0\")"
    odd["B6"] = "=SUM(Plant:Data!B2)"
    wb.defined_names.append(DefinedName("Odd", attr_text="'Tank''s Data'!$A$1:$A$3"))
    very = wb.create_sheet("Very")
    very.sheet_state = "veryHidden"
    very["B2"] = "deep"
    wb.defined_names.append(DefinedName("Levels", attr_text="Plant!$B$1:$B$2"))
    wb.defined_names.append(DefinedName("Rate", attr_text="0.19"))
    wb.security.lockStructure = True
    wb.save(path)
    # A shared formula and a rich inline string, as Excel writes them.
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    sheet = sheet.replace("</sheetData>",
                          '<row r="10"><c r="A10"><f t="shared" ref="A10:A12" si="0">B1+$D$1</f></c>'
                          '<c r="B10" t="inlineStr"><is><r><rPr><b/><sz val="11"/></rPr><t>bold</t></r>'
                          '<r><t xml:space="preserve"> plain</t></r></is></c></row>'
                          '<row r="11"><c r="A11"><f t="shared" si="0"/></c></row>'
                          '<row r="12"><c r="A12"><f t="shared" si="0"/></c></row></sheetData>')
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in parts.items():
            z.writestr(n, data)


def make_xlsxwriter(path):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Main")
    bold = wb.add_format({"bold": True, "font_color": "#C00000"})
    italic = wb.add_format({"italic": True})
    date = wb.add_format({"num_format": "dd/mm/yyyy"})
    money = wb.add_format({"num_format": "#,##0.00 [$EUR]", "bg_color": "#DDEBF7", "border": 1})
    framed = wb.add_format({"top": 2, "bottom": 5, "left": 3, "right": 4, "align": "right", "valign": "vcenter"})
    ws.write_number("A1", 2.25)
    ws.write_string("B1", "shared text")
    ws.write_rich_string("C1", "plain ", bold, "red bold", " and ", italic, "italic")
    ws.write_boolean("D1", False)
    ws.write_datetime("E1", datetime.datetime(2023, 12, 31, 23, 59, 59), date)
    ws.write_number("F1", 1e-300)
    ws.write_number("G1", 9007199254740993)
    ws.write_formula("A2", "=A1*4", None, 9)
    ws.write_formula("B2", '=B1&"!"', None, "shared text!")
    ws.write_formula("C2", "=1/0", None, "#DIV/0!")
    ws.write_formula("D2", "=A1>2", None, True)
    ws.write_array_formula("E2:E3", "{=A1:A2*2}", None, 4.5)
    ws.write_number("A3", 1500.5, money)
    ws.write_string("B3", "framed", framed)
    ws.merge_range("A5:B6", "merged range", bold)
    ws.write_comment("A1", "A note", {"author": "Kim"})
    ws.data_validation("D5:D8", {"validate": "decimal", "criteria": ">", "value": 0.5})
    ws.data_validation("E5:E8", {"validate": "list", "source": "=$B$1:$B$3"})
    ws.conditional_format("A1:A3", {"type": "cell", "criteria": "<", "value": 5, "format": italic})
    ws.conditional_format("F5:F9", {"type": "data_bar"})
    ws.insert_image("H2", picture(path))
    ws.protect("")
    ws.set_column("C:C", 30)
    ws.set_row(7, 40)
    ws.write_url("G3", "https://example.org/x", string="site")
    ws.write_url("G4", "internal:Second!B2", string="go")
    ws.freeze_panes(1, 0)
    ws.add_table("A10:B12", {"name": "Orders", "columns": [{"header": "Id"}, {"header": "Amount"}],
                             "data": [[1, 5.5], [2, 7]]})
    second = wb.add_worksheet("Second")
    second.write("B2", "second sheet")
    second.write_formula("C2", "=Main!A1+1", None, 3.25)
    second.hide()
    wb.define_name("Rate", "=Main!$A$1")
    wb.define_name("Second!Local", "=Second!$B$2")
    wb.close()


def color(c):
    if c is None:
        return ""
    if c.type == "rgb":
        return c.rgb if isinstance(c.rgb, str) else ""
    if c.type == "theme":
        return "theme%d%s" % (c.theme, "" if not c.tint else "%+.3f" % c.tint)
    if c.type == "indexed":
        return "index%d" % c.indexed
    return ""


def value_text(cell, value):
    from openpyxl.utils.datetime import to_excel
    if isinstance(value, bool):
        return "b " + ("TRUE" if value else "FALSE")
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return "n %.15g" % to_excel(value)
    if isinstance(value, (int, float)):
        return "n %.15g" % value
    if cell.data_type == "e":
        return "e " + value
    if cell.data_type == "f":
        return "f " + value
    return "s " + str(value).replace("\n", "\\n")


def style_text(cell):
    f, b, a = cell.font, cell.border, cell.alignment
    font = "%s/%g%s%s%s%s/%s" % (f.name, f.sz or 0, "/b" if f.b else "", "/i" if f.i else "",
                                 "/u" + f.u if f.u else "", "/s" if f.strike else "", color(f.color))
    fill = cell.fill.fill_type or "none"
    if cell.fill.fill_type:
        fill += "/" + color(cell.fill.fgColor)
    sides = ",".join(getattr(b, s).style or "none" for s in ("left", "right", "top", "bottom"))
    align = "%s/%s%s" % (a.horizontal or "general", a.vertical or "bottom", "/wrap" if a.wrap_text else "")
    return "%s|%s|%s|%s|%s" % (cell.number_format, font, fill, sides, align)


def dump(path):
    import openpyxl
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for ws in formulas.worksheets:
        print("sheet %s %s" % (ws.title, ws.sheet_state))
        vs = values[ws.title]
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                where = "%s!%s" % (ws.title, cell.coordinate)
                if v is None:
                    continue
                if hasattr(v, "text"):  # an array formula
                    v = v.text
                print("cell %s %s" % (where, value_text(cell, v)))
                print("style %s %s" % (where, style_text(cell)))
                if cell.hyperlink is not None:
                    print("link %s %s %s" % (where, cell.hyperlink.target or "", cell.hyperlink.location or ""))
                if cell.data_type == "f":
                    cached = vs[cell.coordinate].value
                    if cached is not None and cached != "":
                        print("value %s %s" % (where, value_text(vs[cell.coordinate], cached)))
                if cell.comment is not None:
                    print("comment %s %s" % (where, cell.comment.text.replace("\n", "\\n")))
                    print("author %s %s" % (where, cell.comment.author))
        for merged in sorted(str(m) for m in ws.merged_cells.ranges):
            print("merge %s!%s" % (ws.title, merged))
        for dv in ws.data_validations.dataValidation:
            print("valid %s!%s %s %s %s %s" % (ws.title, dv.sqref, dv.type, dv.operator or "between",
                                               dv.formula1, dv.formula2 or ""))
            print("message %s!%s %s %s %s %s|%s|%s|%s" % (ws.title, dv.sqref, bool(dv.allow_blank),
                                                        bool(dv.showErrorMessage), bool(dv.showInputMessage),
                                                        dv.errorStyle or "stop", dv.errorTitle, dv.error, dv.prompt))
        for rng in ws.conditional_formatting:
            for rule in rng.rules:
                dxf = rule.dxf
                look = ""
                if dxf is not None:
                    look = "%s/%s" % (bool(dxf.font and dxf.font.b),
                                      color(dxf.fill.bgColor) if dxf.fill is not None else "")
                print("rule %s!%s %s %s %s %s" % (ws.title, rng.sqref, rule.type, rule.operator or "",
                                                  ",".join(rule.formula), look))
        for table in ws.tables.values():
            print("table %s!%s %s" % (ws.title, table.ref, table.displayName))
        for image in ws._images:
            print("image %s!%s" % (ws.title, image.anchor._from.col * 1000 + image.anchor._from.row))
        if ws.protection.sheet:
            print("protect %s" % ws.title)
        for key, dim in sorted(ws.column_dimensions.items()):
            if dim.customWidth or dim.hidden:
                print("column %s!%s %.2f %s" % (ws.title, key, dim.width or 0, bool(dim.hidden)))
        # Heights the rows would take anyway are no custom heights.
        for key, dim in sorted(ws.row_dimensions.items()):
            if dim.hidden or (dim.height is not None and abs(dim.height - ws.sheet_format.defaultRowHeight) > 0.01):
                print("row %s!%s %.2f %s" % (ws.title, key, dim.height or 0, bool(dim.hidden)))
        if ws.freeze_panes:
            print("freeze %s!%s" % (ws.title, ws.freeze_panes))
        if ws.sheet_properties.tabColor is not None:
            print("tab %s %s" % (ws.title, color(ws.sheet_properties.tabColor)))
        if ws.print_title_rows or ws.print_area:
            print("print %s %s %s" % (ws.title, ws.print_title_rows, ws.print_area))
    # Print areas and titles show as their sheets' print lines.
    for name in formulas.defined_names.definedName:
        if name.name.startswith("_xlnm."):
            continue
        local = "" if name.localSheetId is None else formulas.worksheets[name.localSheetId].title + "!"
        print("name %s%s %s" % (local, name.name, name.attr_text))
    if formulas.security is not None and formulas.security.lockStructure:
        print("protect workbook")


if __name__ == "__main__":
    {"openpyxl": make_openpyxl, "xlsxwriter": make_xlsxwriter, "dump": dump}[sys.argv[1]](sys.argv[2])
