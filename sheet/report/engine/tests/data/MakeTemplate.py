# Writes a report template with openpyxl: MakeTemplate.py KIND PATH.
import sys

import openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName


def name(book, text, ref):
    book.defined_names.append(DefinedName(text, attr_text=ref))


def daily(book):
    s = book.active
    s.title = "Daily"
    s["A1"] = "Daily production"
    s["A1"].font = Font(bold=True, size=14)
    s["A2"] = "From"
    s["B2"] = "<#DATE1>"
    s["B2"].number_format = "yyyy-mm-dd"
    s["C2"] = "to"
    s["D2"] = "<#DATE2>"
    s["D2"].number_format = "yyyy-mm-dd"
    s["A4"] = "Item"
    s["B4"] = "Amount"
    s["A4"].font = Font(italic=True)
    s["A5"] = "<#Orders.Item>"
    s["B5"] = "<#Orders.Amount>"
    s["C5"] = "No. <#Orders.#ROWPOS>"
    s["A7"] = "Total"
    s["B7"] = "=SUM(B5:B6)"
    s["C7"] = "<#Orders.#ROWCOUNT>"
    s["A5"].hyperlink = "https://example.com/items/<#Orders.Item>"
    name(book, "__Orders__", "Daily!$A$5:$C$5")


def masterdetail(book):
    s = book.active
    s.title = "Customers"
    s["A1"] = "Orders by customer"
    s["A3"] = "<#Customers.Name>"
    s["A3"].font = Font(bold=True)
    s["A4"] = "<#Orders.Item>"
    s["B4"] = "<#Orders.Amount>"
    s["A5"] = "Orders:"
    s["B5"] = "<#Orders.#ROWCOUNT>"
    s["A7"] = "End"
    name(book, "__Customers__", "Customers!$A$3:$B$5")
    name(book, "__Orders__", "Customers!$A$4:$B$4")


def sheets(book):
    s = book.active
    s.title = "<#Customers.Name>"
    s["A1"] = "Customer"
    s["B1"] = "<#Customers.Name>"
    s["A3"] = "<#Orders.Item>"
    s["B3"] = "<#Orders.Amount>"
    s["A5"] = "Total"
    s["B5"] = "=SUM(B3:B4)"
    name(book, "__Orders__", "'<#Customers.Name>'!$A$3:$B$3")


def table(book, rows=3):
    from openpyxl.worksheet.table import Table
    s = book.active
    s.title = "Report"
    s["A4"] = "Item"
    s["B4"] = "Amount"
    s["A5"] = "<#Orders.Item>"
    s["B5"] = "<#Orders.Amount>"
    s.add_table(Table(displayName="__Orders__", ref="A4:B%d" % (3 + rows)))


def pages(book):
    # Three rows per order, kept together, broken into pages automatically.
    s = book.active
    s.title = "Pages"
    s["A1"] = "<#AUTO PAGE BREAKS(0)>"
    s["A2"] = "<#Orders.Item>"
    s["A3"] = "<#Orders.Amount>"
    s["A4"] = "-"
    name(book, "__Orders__", "Pages!$A$2:$A$4")
    name(book, "KEEPROWS_1_Order", "Pages!$A$2:$A$4")


def broken(book, code):
    s = book.active
    s.title = "Sheet1"
    s["A1"] = "Header"
    s["A5"] = "<#Orders.Item>"
    s["B5"] = "<#Orders.Amount>"
    if code == "8":
        name(book, "__Missing__", "Sheet1!$A$5:$B$5")
    elif code == "36":
        name(book, "__Orders__", "Sheet1!$A$5:$B$6")
        name(book, "__Customers__", "Sheet1!$A$6:$B$7")
    elif code == "37":
        name(book, "__Orders__", "Sheet1!$A$5:$B$5")
        name(book, "__Orders__ALIAS_2", "Sheet1!$A$5:$B$5")
    elif code == "44":
        name(book, "__Orders__", "Sheet1!$A$5:$B$5")
        s["A3"] = "<#NOSUCHVARIABLE>"
    elif code == "58":
        s["C2"] = "<#Orders.Amount>"
    elif code == "30":
        name(book, "__Orders__", "Sheet1!$A$5:$B$5")
        s["D5"] = "<#Orders.Amount"
    elif code == "unknown":
        name(book, "__Orders__", "Sheet1!$A$5:$B$5")
        s["D5"] = "<#REGEX(a;b)>"
    elif code == "205":
        s["A5"] = None
        s["B5"] = None
        table(book, rows=2)
    elif code == "broken":
        name(book, "__Broken__", "Sheet1!$A$5:$B$5")
        s["A5"] = "<#Broken.Item>"
        s["B5"] = "<#Broken.Amount>"


def main():
    kind, path = sys.argv[1], sys.argv[2]
    book = openpyxl.Workbook()
    if kind.startswith("broken_"):
        broken(book, kind[len("broken_"):])
    else:
        globals()[kind](book)
    book.save(path)


main()
