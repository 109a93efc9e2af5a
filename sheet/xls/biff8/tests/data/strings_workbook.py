# Writes an xlsx whose cells hold short, repeated, Japanese, long and mixed-width texts; LibreOffice
# converts it to .xls for the shared-string tests. The texts go to stdout, one repr per line.
import sys
import openpyxl

texts = ["alpha", "beta", "alpha", "日本語のテキスト", "x" * 10000, "a" * 5000 + "漢字" + "b" * 5000,
         "", "mixed ÄÖÜ é", "tail"]
book = openpyxl.Workbook()
sheet = book.active
for row, text in enumerate(texts, 1):
    if text:
        sheet.cell(row=row, column=1, value=text)
for col in range(2, 40):
    sheet.cell(row=1, column=col, value="col%d" % col)
book.save(sys.argv[1])
