# Hyperlinks, tab colours, AutoFilters and protection of an .xlsx as openpyxl reads them, one
# "key value" line each; ("ods") whether the structure of an .ods workbook is protected, which
# LibreOffice writes to .xlsx without its flags; or ("make") an .xlsx holding all four, for
# LibreOffice to turn into an .xls.
import re
import sys
import zipfile
import openpyxl
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.worksheet.protection import SheetProtection


def dump(path):
    book = openpyxl.load_workbook(path)
    protection = book.security
    if protection is not None:
        print("book.lockStructure", bool(protection.lockStructure))
        print("book.lockWindows", bool(protection.lockWindows))
        print("book.password", protection.workbookPassword or "")
    for sheet in book.worksheets:
        name = sheet.title
        color = sheet.sheet_properties.tabColor
        print(name + ".tab", color.rgb if color is not None and color.type == "rgb" else "")
        print(name + ".filter", sheet.auto_filter.ref or "")
        print(name + ".protected", bool(sheet.protection.sheet))
        for flag in ("objects", "scenarios", "formatCells", "insertRows", "deleteColumns", "sort", "autoFilter",
                     "selectLockedCells", "selectUnlockedCells"):
            print(name + "." + flag, bool(getattr(sheet.protection, flag)))
        print(name + ".password", sheet.protection.password or "")
        # openpyxl drops the ranges users may edit when it reads; LibreOffice numbers its sheet parts.
        part = zipfile.ZipFile(path).read("xl/worksheets/sheet%d.xml" % (book.worksheets.index(sheet) + 1))
        for editable in re.findall(rb"<protectedRange [^>]*>", part):
            fields = dict(re.findall(rb'(\w+)="([^"]*)"', editable))
            print(name + ".editable." + fields[b"name"].decode(), fields[b"sqref"].decode())
        for row in sheet.iter_rows():
            for cell in row:
                link = cell.hyperlink
                if link is not None:
                    print(name + ".link." + (link.ref or cell.coordinate), (link.target or "") + "|" +
                          (link.location or ""))


def make(path):
    book = openpyxl.Workbook()
    plant = book.active
    plant.title = "Plant"
    for row, (tag, value) in enumerate([("Tag", "Value"), ("pump", 4), ("valve", 6), ("fan", 2)], start=1):
        plant.cell(row, 1, tag)
        plant.cell(row, 2, value)
    plant.auto_filter.ref = "A1:B4"
    plant.sheet_properties.tabColor = "FF00B050"
    plant["D1"] = "site"
    plant["D1"].hyperlink = Hyperlink(ref="D1", target="https://example.com/plant", tooltip="The plant site")
    plant["D2"] = "totals"
    plant["D2"].hyperlink = Hyperlink(ref="D2", location="Report!B3")
    plant.protection = SheetProtection(sheet=True, formatCells=False, sort=False, password="pump")
    report = book.create_sheet("Report")
    report["B3"] = "total"
    report.sheet_properties.tabColor = "FFC00000"
    book.save(path)


def structure(path):
    content = zipfile.ZipFile(path).read("content.xml").decode("utf-8")
    spreadsheet = re.search(r"<office:spreadsheet[^>]*>", content).group(0)
    print("book.structureProtected", 'table:structure-protected="true"' in spreadsheet)


if sys.argv[1] == "make":
    make(sys.argv[2])
elif sys.argv[1] == "ods":
    structure(sys.argv[2])
else:
    dump(sys.argv[1])
