# What openpyxl reads of the sheet settings of an .xlsx LibreOffice converted: panes, zoom,
# selection, widths, hidden and outlined columns and rows, and the AutoFilter.
import sys
from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    view = ws.sheet_view
    print("sheet", ws.title, "zoom", view.zoomScale, "freeze", ws.freeze_panes)
    if view.pane is not None and view.pane.state == "split":
        print("split", ws.title, round(view.pane.xSplit or 0), round(view.pane.ySplit or 0))
    for letter, dim in sorted(ws.column_dimensions.items()):
        if dim.customWidth or dim.hidden or dim.outlineLevel:
            print("col", ws.title, letter, dim.min, dim.max, round(dim.width or 0, 1), dim.hidden, dim.outlineLevel)
    for r, dim in sorted(ws.row_dimensions.items()):
        if dim.hidden or dim.outlineLevel or dim.customHeight:
            print("row", ws.title, r, dim.ht, dim.hidden, dim.outlineLevel)
    print("filter", ws.title, ws.auto_filter.ref)
