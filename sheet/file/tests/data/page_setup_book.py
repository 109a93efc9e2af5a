# The page setup, data validations and cell font colours of an .xlsx as openpyxl reads them, one
# "key value" line each.
import sys
import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    name = sheet.title
    setup = sheet.page_setup
    print(name + ".orientation", setup.orientation or "")
    print(name + ".paperSize", setup.paperSize or "")
    print(name + ".scale", setup.scale or "")
    print(name + ".firstPageNumber", setup.firstPageNumber or "")
    print(name + ".fitToWidth", setup.fitToWidth if setup.fitToWidth is not None else "")
    print(name + ".fitToPage", bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage))
    print(name + ".gridLines", bool(sheet.print_options.gridLines))
    print(name + ".headings", bool(sheet.print_options.headings))
    print(name + ".horizontalCentered", bool(sheet.print_options.horizontalCentered))
    print(name + ".header", sheet.oddHeader.left.text or "", "|", sheet.oddHeader.center.text or "")
    print(name + ".firstHeader", sheet.firstHeader.center.text or "")
    print(name + ".differentFirst", bool(sheet.HeaderFooter.differentFirst))
    margins = sheet.page_margins
    print(name + ".margins", "%.3f %.3f %.3f %.3f" % (margins.left, margins.top, margins.header, margins.footer))
    for validation in sheet.data_validations.dataValidation:
        print(name + ".validation." + str(validation.sqref), validation.type, validation.operator or "",
              validation.formula1 or "", validation.formula2 or "")
    for row in sheet.iter_rows():
        for cell in row:
            color = cell.font.color if cell.value is not None else None
            if color is not None and color.type == "rgb":
                print(name + ".color." + cell.coordinate, color.rgb)
