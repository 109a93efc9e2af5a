# "write BOOK.xlsx": one column per conditional-format rule kind, each rule filling its matching
# cells with its own colour; prints every cell as "row col kind value" (kind n number, s text,
# e error formula, b blank), 0-based. "fills PAGE.html": prints "row col RRGGBB" for every cell
# of LibreOffice's HTML export that has a background.
import sys
from html.parser import HTMLParser

numbers = [1, 5, 7, 10, 12, 3, 8]
texts = ["cab", "xyz", "AB", "prefix", "Pre-ing", "sing", None]
columns = [numbers] * 7 + [texts] * 4 + [[1, None, "a", None, 0], [1, 2, 2, "a", "a", "b", 3],
                                         [1, 2, 2, "a", "a", "b", 3], [1, "=1/0", "x", "=NA()", None]]


def write(path):
    import openpyxl
    from openpyxl.formatting.rule import CellIsRule, Rule
    from openpyxl.styles import PatternFill
    from openpyxl.styles.differential import DifferentialStyle

    book = openpyxl.Workbook()
    sheet = book.active
    for col, values in enumerate(columns):
        for row, value in enumerate(values):
            kind = "b" if value is None else "n" if isinstance(value, (int, float)) else \
                "e" if value.startswith("=") else "s"
            print(row, col, kind, "" if value is None else value)
            if value is not None:
                sheet.cell(row=row + 1, column=col + 1, value=value)

    def fill(col):
        rgb = "FF%02X%02X%02X" % (10 + col * 15, 200 - col * 10, 40 + col * 12)
        return PatternFill(start_color=rgb, end_color=rgb, fill_type="solid")

    def dxf(col):
        return DifferentialStyle(fill=fill(col))

    def ref(col):
        letter = openpyxl.utils.get_column_letter(col + 1)
        return "%s1:%s7" % (letter, letter), letter + "1"

    def add(col, rule):
        sheet.conditional_formatting.add(ref(col)[0], rule)

    add(0, CellIsRule(operator="between", formula=["10", "5"], fill=fill(0)))
    add(1, CellIsRule(operator="greaterThan", formula=["6"], fill=fill(1)))
    add(2, CellIsRule(operator="notEqual", formula=["7"], fill=fill(2)))
    add(3, Rule(type="top10", rank=2, dxf=dxf(3)))
    add(4, Rule(type="top10", rank=40, percent=True, bottom=True, dxf=dxf(4)))
    add(5, Rule(type="aboveAverage", dxf=dxf(5)))
    add(6, Rule(type="aboveAverage", aboveAverage=False, equalAverage=True, dxf=dxf(6)))
    cell = lambda col: ref(col)[1]
    add(7, Rule(type="containsText", operator="containsText", text="ab", dxf=dxf(7),
                formula=['NOT(ISERROR(SEARCH("ab",%s)))' % cell(7)]))
    add(8, Rule(type="beginsWith", operator="beginsWith", text="pre", dxf=dxf(8),
                formula=['LEFT(%s,LEN("pre"))="pre"' % cell(8)]))
    add(9, Rule(type="endsWith", operator="endsWith", text="ing", dxf=dxf(9),
                formula=['RIGHT(%s,LEN("ing"))="ing"' % cell(9)]))
    add(10, Rule(type="notContainsText", operator="notContains", text="ab", dxf=dxf(10),
                 formula=['ISERROR(SEARCH("ab",%s))' % cell(10)]))
    add(11, Rule(type="containsBlanks", dxf=dxf(11), formula=["LEN(TRIM(%s))=0" % cell(11)]))
    add(12, Rule(type="duplicateValues", dxf=dxf(12)))
    add(13, Rule(type="uniqueValues", dxf=dxf(13)))
    add(14, Rule(type="containsErrors", dxf=dxf(14), formula=["ISERROR(%s)" % cell(14)]))
    book.save(path)


class Fills(HTMLParser):
    def __init__(self):
        super().__init__()
        self.row, self.col, self.tables = -1, 0, 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.tables += 1
        if self.tables != 1:
            return
        if tag == "tr":
            self.row += 1
            self.col = 0
        elif tag == "td":
            if "bgcolor" in attrs:
                print(self.row, self.col, attrs["bgcolor"].lstrip("#").upper())
            self.col += int(attrs.get("colspan", 1))


if sys.argv[1] == "write":
    write(sys.argv[2])
else:
    Fills().feed(open(sys.argv[2], encoding="utf-8", errors="replace").read())
