# A workbook with number formats, fonts, fills, borders, merges, a picture and a frozen pane;
# every row and column has an explicit size (rows in whole pixels) so that both renderers lay it
# out alike.
import sys
from openpyxl import Workbook
from openpyxl.drawing.image import Image
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

out, picture = sys.argv[1], sys.argv[2]
wb = Workbook()
# The default font is one both renderers have, so that column widths in characters agree.
wb._fonts[0] = Font(name="DejaVu Sans", size=10)
wb._named_styles["Normal"].font = Font(name="DejaVu Sans", size=10)
ws = wb.active
ws.title = "Plant"
for col in "ABCDEF":
    ws.column_dimensions[col].width = 14
for row in range(1, 31):
    ws.row_dimensions[row].height = 21
ws["A1"] = "Tank report"
ws["A1"].font = Font(name="DejaVu Sans", size=16, bold=True, color="1F4E79")
ws.merge_cells("A1:D1")
ws["A1"].alignment = Alignment(horizontal="center", vertical="center")
heads = ["Tank", "Level", "Ratio", "Checked", "Note"]
for i, h in enumerate(heads):
    c = ws.cell(row=3, column=i + 1, value=h)
    c.font = Font(name="DejaVu Sans", size=10, bold=True, color="FFFFFF")
    c.fill = PatternFill("solid", fgColor="305496")
    c.alignment = Alignment(horizontal="center")
thin = Side(style="thin", color="000000")
styles = ["thin", "medium", "thick", "dashed", "dotted", "double", "hair", "mediumDashed", "dashDot",
          "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"]
for r in range(4, 17):
    ws.cell(row=r, column=1, value="T%02d" % (r - 3)).font = Font(name="DejaVu Sans", size=10, italic=(r % 2 == 0))
    ws.cell(row=r, column=2, value=1234.5 * (r - 3)).number_format = "#,##0.00"
    ws.cell(row=r, column=3, value=(r - 3) / 16).number_format = "0.0%"
    ws.cell(row=r, column=4, value=(r % 3 == 0))
    for c in range(1, 5):
        cell = ws.cell(row=r, column=c)
        if c > 1:
            cell.font = Font(name="DejaVu Sans", size=10, color="C00000" if r % 4 == 0 else "000000")
        side = Side(style=styles[r - 4], color="000000")
        cell.border = Border(bottom=side, left=thin, right=thin)
    if r % 2:
        ws.cell(row=r, column=1).fill = PatternFill("lightGray", fgColor="808080", bgColor="FFFFFF")
ws["E4"] = "A long note that wraps inside its cell"
ws["E4"].alignment = Alignment(wrap_text=True, vertical="top")
ws["E4"].font = Font(name="DejaVu Sans", size=9)
ws.merge_cells("E4:E6")
ws["A18"] = 45000
ws["A18"].number_format = "yyyy-mm-dd"
ws["A18"].font = Font(name="DejaVu Sans", size=10)
ws["B18"] = "right"
ws["B18"].alignment = Alignment(horizontal="right")
ws["B18"].font = Font(name="DejaVu Sans", size=10, underline="single")
ws["C18"] = "yellow"
ws["C18"].fill = PatternFill("solid", fgColor="FFFF00")
ws["C18"].font = Font(name="DejaVu Sans", size=10)
img = Image(picture)
img.anchor = "B20"
ws.add_image(img)
ws.freeze_panes = "A4"
ws.sheet_view.showGridLines = False
ws.page_setup.paperSize = ws.PAPERSIZE_A4
ws.page_setup.orientation = "portrait"
ws.page_margins.left = ws.page_margins.right = 0.5
ws.page_margins.top = ws.page_margins.bottom = 0.75
wb.save(out)
