# Prints the page setup of the first sheet of a workbook as openpyxl reads it.
import sys
import openpyxl

ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
p, m = ws.page_setup, ws.page_margins
print(p.orientation, p.scale, p.paperSize, p.firstPageNumber, "%.2f %.2f" % (m.left, m.top),
      ws.print_options.horizontalCentered, ws.oddHeader.center.text)
