# A flat LibreOffice workbook (.fods) whose formulas read sheets of another workbook, with the cached
# cells LibreOffice keeps of it, for LibreOffice to turn into an .xls; and ("formulas") the formula
# texts of a .fods LibreOffice wrote, one "cell formula" line each.
import re
import sys
from xml.sax.saxutils import quoteattr

CELLS = [("A1", "=['{url}'#$Rates.A1]*2", 5), ("B1", "=SUM(['{url}'#$Rates.A1:.A2])", 6.5),
         ("C1", "=['{url}'#$Costs.B2]+1", 11), ("D1", "=[.A1]+1", 6)]


def make(path, url):
    cells = "".join('<table:table-cell table:formula=%s office:value-type="float" office:value="%s"/>' %
                    (quoteattr("of:" + formula.format(url=url)), value) for _, formula, value in CELLS)

    def cache(sheet, rows):
        source = '<table:table-source xlink:type="simple" xlink:href=%s table:table-name="%s" ' \
                 'table:mode="copy-results-only"/>' % (quoteattr(url), sheet)
        return '<table:table table:name=%s table:print="false">%s%s</table:table>' % (
            quoteattr("'%s'#%s" % (url, sheet)), source, rows)

    value = '<table:table-cell office:value-type="float" office:value="%s"/>'
    rates = "".join("<table:table-row>%s</table:table-row>" % (value % v) for v in (2.5, 4))
    costs = "<table:table-row><table:table-cell/></table:table-row>" \
            "<table:table-row><table:table-cell/>%s</table:table-row>" % (value % 10)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document '
                  'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                  'xmlns:xlink="http://www.w3.org/1999/xlink" '
                  'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" '
                  'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>'
                  '<table:table table:name="Main"><table:table-row>%s</table:table-row></table:table>%s%s'
                  '</office:spreadsheet></office:body></office:document>\n' %
                  (cells, cache("Rates", rates), cache("Costs", costs)))


def formulas(path):
    content = open(path, encoding="utf-8").read()
    main = re.search(r'<table:table table:name="Main".*?</table:table>', content, re.S).group(0)
    for row, cells in enumerate(re.findall(r"<table:table-row[^>]*>(.*?)</table:table-row>", main, re.S), start=1):
        for col, cell in enumerate(re.findall(r"<table:table-cell[^>]*?/?>", cells)):
            found = re.search(r'table:formula="([^"]*)"', cell)
            if found:
                text = found.group(1).replace("&apos;", "'").replace("&quot;", '"').replace("&amp;", "&")
                print("%s%d %s" % (chr(65 + col), row, text))


if sys.argv[1] == "make":
    make(sys.argv[2], sys.argv[3])
else:
    formulas(sys.argv[2])
