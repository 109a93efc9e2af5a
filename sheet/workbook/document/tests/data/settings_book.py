# A workbook of sheet settings for the round-trip tests: frozen panes, a split window, zoom, a
# selection, column widths, hidden columns and rows, outline levels and an AutoFilter.
import sys
from openpyxl import Workbook
from openpyxl.worksheet.views import Pane, Selection

wb = Workbook()
frozen = wb.active
frozen.title = "Frozen"
for r in range(1, 31):
    for c in range(1, 8):
        frozen.cell(row=r, column=c, value=r * 10 + c)
frozen.freeze_panes = "C4"
frozen.sheet_view.zoomScale = 150
frozen.column_dimensions["B"].width = 25
frozen.column_dimensions["D"].width = 4.5
frozen.column_dimensions["E"].hidden = True
frozen.column_dimensions["F"].outlineLevel = 1
frozen.column_dimensions["G"].outlineLevel = 2
frozen.row_dimensions[6].hidden = True
frozen.row_dimensions[8].height = 33
frozen.row_dimensions[10].outlineLevel = 1
frozen.auto_filter.ref = "A3:G30"

split = wb.create_sheet("Split")
for r in range(1, 21):
    split.cell(row=r, column=1, value="text %d" % r)
split.sheet_view.zoomScale = 75
split.sheet_view.pane = Pane(xSplit=3000, ySplit=2000, topLeftCell="D8", activePane="bottomRight", state="split")
split.sheet_view.selection = [Selection(pane="bottomRight", activeCell="E10", sqref="E10:F12")]
split.column_dimensions["A"].width = 40
wb.save(sys.argv[1])
