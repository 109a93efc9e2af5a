# Writes an xlsx whose formulas give every kind of result (numbers, texts short, empty and long,
# Booleans, errors, SUBTOTAL, a filled-down run) for LibreOffice to calculate and turn into xls.
import sys
import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Formulas"
for row in range(1, 6):
    ws.cell(row=row, column=1, value=row * 1.5)
formulas = {
    "B1": "=A1*2+1",
    "B2": '="abc"&"def"',
    "B3": '=""',
    "B4": "=A1>A2",
    "B5": "=1/0",
    "B6": "=NA()",
    "B7": "=SUBTOTAL(9,A1:A5)",
    "B8": '=REPT("x",9000)',
    "B9": "=IF(A1>1,\"big\",A2)",
    "B10": "=SUM(A1:A5)/COUNT(A1:A5)",
    "B11": "=TRUE()",
    "B12": '=REPT("\u20ac",5000)',
}
for ref, text in formulas.items():
    ws[ref] = text
for row in range(1, 6):
    ws.cell(row=row, column=3, value="=A%d+B$1" % row)
wb.save(sys.argv[1])
