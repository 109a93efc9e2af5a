# Prints what openpyxl reads of a workbook, one line per fact, for the writer's peer tests:
# sheets with their states, defined names, merged ranges, and every cell with its value (formulas
# as their text), number format, bold flag and fill colour.
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet|%s|%s" % (ws.title, ws.sheet_state))
        for rng in sorted(str(r) for r in ws.merged_cells.ranges):
            print("merge|%s|%s" % (ws.title, rng))
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else ""
                print("cell|%s|%s|%r|%s|%s|%s" % (ws.title, c.coordinate, c.value, c.number_format,
                                                   bool(c.font.b), fill))
    for dn in sorted(book.defined_names.definedName, key=lambda d: (d.localSheetId or -1, d.name)):
        if dn.localSheetId is None:
            print("name|%s|%s" % (dn.name, dn.attr_text))
        else:
            print("localname|%s|%s|%s" % (book.worksheets[dn.localSheetId].title, dn.name, dn.attr_text))


if __name__ == "__main__":
    main(sys.argv[1])
