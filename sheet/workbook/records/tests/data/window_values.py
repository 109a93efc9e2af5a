# Prints the view of the last sheet of a workbook as openpyxl reads it: frozen cell, zoom, gridlines
# and the selection of the lower right pane.
import sys
import openpyxl

ws = openpyxl.load_workbook(sys.argv[1]).worksheets[-1]
view = ws.sheet_view
selection = [s for s in view.selection if s.pane in (None, "bottomRight")][-1]
print(ws.freeze_panes, view.zoomScale, view.showGridLines, selection.pane, selection.activeCell, selection.sqref)
