# Writes a report template that uses the keyword tags: MakeTagTemplate.py KIND PATH.
import sys

import openpyxl
from openpyxl.workbook.defined_name import DefinedName


def tags(book):
    s = book.active
    s.title = "Report"
    s["A1"] = "<#IF(<#Orders.#ROWCOUNT> > 2;many;few)>"
    s["A2"] = "<#AGGREGATE(SUM;Orders.Amount)>"
    s["B2"] = "<#AGGREGATE(AVG;Orders.Amount;;FALSE)>"
    s["C2"] = "<#AGGREGATE(COUNT;Orders.Amount;;<#Orders.Amount> > 15)>"
    s["D2"] = "<#AGGREGATE(MAX;Orders.Amount)>"
    s["A3"] = '<#LIST(Orders.Item;", ")>'
    s["A4"] = "<#REGEX(1;A;xaXa)>"
    s["B4"] = "<#REGEX(0;a;xaxa;b)>"
    s["A5"] = "<#SWITCH(<#Orders.#ROWCOUNT>;1;one;3;three;other)>"
    s["B5"] = "<#IFS(FALSE;1;TRUE;second)>"
    s["A6"] = "<#LOOKUP(Customers;Id;2;Name)>"
    s["A7"] = "<#EVALUATE(1+1)>"
    s["B7"] = "<#DBVALUE(Orders;1;Item;none)>"
    s["C7"] = "<#DBVALUE(Orders;9;Item;none)>"
    s["C8"] = "<#REF(2;-1)>"
    s["A10"] = "<#Orders.Item>"
    s["B10"] = "<#Orders.Amount><#FORMAT CELL(Bold)>"
    s["C10"] = "<#IF(<#Orders.Amount> > 15;<#DELETE ROW>;kept)>"
    s["A12"] = "End"
    s["A20"] = "<#DELETE RANGE(D20:D21;_)>"
    s["D20"] = "gone"
    s["D21"] = "gone too"
    s["D22"] = "stays"
    s["A24"] = "<#MERGE RANGE(A24:C24)>merged"
    s["A25"] = "<#ROW HEIGHT(HIDE)>hidden"
    s["B26"] = "<#COLUMN WIDTH(30)>"
    s["A26"] = "<#DEFINED(Orders.Item)>"
    s["C26"] = "<#DEFINED(Orders.Nothing)>"
    book.defined_names.append(DefinedName("__Orders__", attr_text="Report!$A$10:$C$10"))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    book = openpyxl.Workbook()
    globals()[kind](book)
    book.save(path)


main()
