#!/usr/bin/python3
"""Chart workbooks for the tests of charts whose cells are edited, and what openpyxl sees in them.

make DIR     DIR/levels.xlsx: a column chart over two-level categories (region and month);
             DIR/column.xlsx: a column chart of two series on sheet Data with a title linked to a
             cell, and a line chart of the South series on sheet Summary (python3-xlsxwriter)
dump FILE    per sheet and chart: "SHEET CHART title" with the title's reference, then per series
             "SHEET CHART title categories values" (references), then per level of a multi-level
             category cache "SHEET CHART level: v|v|..." with empty points as "-" (openpyxl);
             last "parts N", the number of chart parts in the package
             DIR/table.xlsx: the table "Sales" (Month, North, South) in A1:C6 of sheet Data, the
             name SouthSales for Sales[South], a cell summing Sales[North], and a column chart
             whose first series shows Sales[North] and whose second shows Data!C2:C6
tables FILE  per table "table NAME REF", per defined name "name NAME VALUE", per formula cell of
             Data "cell REF FORMULA" (openpyxl)
anchors FILE per sheet and chart: "SHEET CHART from ROW,COL to ROW,COL" (0-based, openpyxl)
"""
import sys


def make(folder):
    import xlsxwriter
    book = xlsxwriter.Workbook("%s/levels.xlsx" % folder)
    sheet = book.add_worksheet("Data")
    sheet.write_row(0, 0, ["Region", "Month", "Sales"])
    rows = [["North", "Jan", 10], [None, "Feb", 12], ["South", "Jan", 7], [None, "Feb", 9]]
    for i, row in enumerate(rows):
        for j, value in enumerate(row):
            if value is not None:
                sheet.write(i + 1, j, value)
    chart = book.add_chart({"type": "column"})
    chart.add_series({"name": "=Data!$C$1", "categories": "=Data!$A$2:$B$5", "values": "=Data!$C$2:$C$5"})
    chart.set_title({"name": "Sales by region"})
    sheet.insert_chart("E2", chart)
    book.close()

    book = xlsxwriter.Workbook("%s/column.xlsx" % folder)
    sheet = book.add_worksheet("Data")
    sheet.write_row(0, 0, ["Month", "North", "South", "", "Sales per month"])
    for i, row in enumerate([["Jan", 10, 4], ["Feb", 12, 6], ["Mar", 9, 8], ["Apr", 14, 5], ["May", 11, 9]]):
        sheet.write_row(i + 1, 0, row)
    chart = book.add_chart({"type": "column"})
    for col in "BC":
        chart.add_series({"name": "=Data!$%s$1" % col, "categories": "=Data!$A$2:$A$6",
                          "values": "=Data!$%s$2:$%s$6" % (col, col)})
    chart.set_title({"name": "=Data!$E$1"})
    sheet.insert_chart("G2", chart)
    summary = book.add_worksheet("Summary")
    chart = book.add_chart({"type": "line"})
    chart.add_series({"name": "=Data!$C$1", "categories": "=Data!$A$2:$A$6", "values": "=Data!$C$2:$C$6"})
    summary.insert_chart("B2", chart)
    book.close()


def make_table(folder):
    import re
    import zipfile
    import xlsxwriter
    path = "%s/table.xlsx" % folder
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Data")
    rows = [["Jan", 10, 4], ["Feb", 12, 6], ["Mar", 9, 8], ["Apr", 14, 5], ["May", 11, 9]]
    sheet.add_table("A1:C6", {"name": "Sales", "data": rows,
                              "columns": [{"header": "Month"}, {"header": "North"}, {"header": "South"}]})
    sheet.write_formula("E2", "=SUM(Sales[North])", None, 56)
    book.define_name("SouthSales", "=Sales[South]")
    chart = book.add_chart({"type": "column"})
    for col in "BC":
        chart.add_series({"name": "=Data!$%s$1" % col, "categories": "=Data!$A$2:$A$6",
                          "values": "=Data!$%s$2:$%s$6" % (col, col)})
    sheet.insert_chart("G2", chart)
    book.close()
    # xlsxwriter takes only cell ranges for a series: the first is made to name the table column.
    with zipfile.ZipFile(path) as source:
        entries = {item: source.read(item) for item in source.namelist()}
    chart_xml = entries["xl/charts/chart1.xml"].decode()
    entries["xl/charts/chart1.xml"] = chart_xml.replace("<c:f>Data!$B$2:$B$6</c:f>", "<c:f>Sales[North]</c:f>",
                                                        1).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for item, data in entries.items():
            target.writestr(item, data)


def tables(path):
    book = load(path)
    for sheet in book.worksheets:
        for table in sheet.tables.values():
            print("table %s %s" % (table.displayName, table.ref))
    names = book.defined_names
    for item in (names.definedName if hasattr(names, "definedName") else names.values()):
        print("name %s %s" % (item.name, item.attr_text))
    for row in book["Data"].iter_rows():
        for cell in row:
            if cell.data_type == "f":
                print("cell %s %s" % (cell.coordinate, cell.value))


def load(path):
    """The workbook; openpyxl refuses an error text (a deleted reference's "#REF!") as a point of a
    number cache, so the cache points that are no numbers are left out when it does."""
    import io
    import re
    import zipfile
    import openpyxl
    try:
        return openpyxl.load_workbook(path)
    except TypeError:
        pass
    copy = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(copy, "w") as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename.startswith("xl/charts/chart"):
                data = re.sub(rb"<c:pt idx=\"\d+\"><c:v>#[A-Z0-9/!?]+</c:v></c:pt>", b"", data)
            target.writestr(item, data)
    return openpyxl.load_workbook(copy)


def ref_of(source):
    if source is None:
        return "", None
    for name in ("numRef", "strRef", "multiLvlStrRef"):
        ref = getattr(source, name, None)
        if ref is not None:
            return ref.f, ref
    return "", None


def dump(path):
    book = load(path)
    for sheet in book.worksheets:
        for n, chart in enumerate(sheet._charts):
            tag = "%s %d" % (sheet.title, n + 1)
            title = ""
            if chart.title is not None and chart.title.tx is not None and chart.title.tx.strRef is not None:
                title = chart.title.tx.strRef.f
            print("%s title %s" % (tag, title))
            for s in chart.series:
                name = s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else ""
                cat, ref = ref_of(s.cat if s.cat is not None else s.xVal)
                val, _ = ref_of(s.val if s.val is not None else s.yVal)
                print("%s %s %s %s" % (tag, name, cat, val))
                cache = getattr(ref, "multiLvlStrCache", None)
                if cache is None:
                    continue
                # openpyxl does not read the cache's point count.
                count = max([pt.idx + 1 for level in cache.lvl for pt in level.pt] + [0])
                for level in cache.lvl:
                    points = ["-"] * count
                    for pt in level.pt:
                        points[pt.idx] = pt.v
                    print("%s level: %s" % (tag, "|".join(points)))
    import zipfile
    with zipfile.ZipFile(path) as package:
        print("parts %d" % sum(1 for n in package.namelist() if n.startswith("xl/charts/chart")))


def anchors(path):
    for sheet in load(path).worksheets:
        for n, chart in enumerate(sheet._charts):
            a = chart.anchor
            line = "%s %d from %d,%d" % (sheet.title, n + 1, a._from.row, a._from.col)
            if getattr(a, "to", None) is not None:
                line += " to %d,%d" % (a.to.row, a.to.col)
            print(line)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
        make_table(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "anchors":
        anchors(sys.argv[2])
    elif sys.argv[1] == "tables":
        tables(sys.argv[2])
