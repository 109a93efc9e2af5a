# Writes a one-sheet workbook with landscape printing, a scale, a paper size, a first page number,
# margins, horizontal centring and header and footer texts.
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Print"
ws["A1"] = 1
ws.page_setup.orientation = "landscape"; ws.page_setup.scale = 80; ws.page_setup.paperSize = 9
ws.page_setup.firstPageNumber = 3; ws.page_setup.useFirstPageNumber = True
ws.page_margins.left = 1.25; ws.page_margins.top = 0.4; ws.page_margins.header = 0.2
ws.print_options.horizontalCentered = True
ws.oddHeader.center.text = "Title"; ws.oddFooter.right.text = "Page &P"
ws.HeaderFooter.differentFirst = True; ws.firstHeader.left.text = "First"
wb.save(sys.argv[1])
