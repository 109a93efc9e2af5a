# A workbook of defined names reading other books, two of which do not read (an operator with
# nothing after it, a call left open); and ("links") the external links and defined names of a
# workbook as openpyxl reads them.
import sys

import openpyxl
from openpyxl.workbook.defined_name import DefinedName

NAMES = [("Kept", "[Kept.xlsx]Sheet1!$B$2"), ("Broken", "[Other.xlsx]Sheet1!$A$1+)"),
         ("Open", "SUM([Kept.xlsx]Rates!$A$1,"), ("Twice", "Data!$A$1*2")]


def make(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = 5
    for name, text in NAMES:
        wb.defined_names.append(DefinedName(name, attr_text=text))
    wb.save(path)


def links(path):
    wb = openpyxl.load_workbook(path)
    for link in wb._external_links:
        print("link", link.file_link.Target)
    for name in sorted(wb.defined_names.definedName, key=lambda n: n.name):
        print("name", name.name, name.attr_text)


if __name__ == "__main__":
    {"make": make, "links": links}[sys.argv[1]](sys.argv[2])
