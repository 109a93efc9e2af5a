# A workbook of three sheets for the round-trip tests: numbers, texts (shared and rich in formats),
# formulas, fonts, number formats, fills, borders, merged cells, widths and heights; the third sheet
# hidden.
import sys
from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

wb = Workbook()
numbers = wb.active
numbers.title = "Numbers"
for r in range(1, 41):
    numbers.cell(row=r, column=1, value=r)
    numbers.cell(row=r, column=2, value=r * 1.5)
    numbers.cell(row=r, column=3, value="=A%d*B%d" % (r, r))
numbers["E1"] = 0.25
numbers["E1"].number_format = "0.00%"
numbers["E2"] = 45000
numbers["E2"].number_format = "yyyy-mm-dd"
numbers["E3"] = 1234.5678
numbers["E3"].number_format = "#,##0.000"
numbers["E4"] = True
numbers["E5"] = "=1/0"
numbers["F1"] = "=SUM(A1:A40)"
numbers["A1"].font = Font(name="Courier New", size=14, bold=True, color="FF0000")
numbers["B1"].fill = PatternFill("solid", fgColor="FFFF00")
numbers["B2"].border = Border(left=Side(style="thin"), bottom=Side(style="double"))
numbers["C1"].alignment = Alignment(horizontal="center", wrap_text=True)
numbers.column_dimensions["A"].width = 20
numbers.row_dimensions[3].height = 30
numbers.merge_cells("G1:H2")
numbers["G1"] = "merged"

texts = wb.create_sheet("Texts")
words = ["alpha", "beta", "gamma", "数値", "alpha", "テキスト" * 3, "x" * 300]
for r, w in enumerate(words * 3, start=1):
    texts.cell(row=r, column=1, value=w)
    texts.cell(row=r, column=2, value=w.upper())
texts["C1"] = "italic"
texts["C1"].font = Font(italic=True, size=9, name="Times New Roman")

hidden = wb.create_sheet("Hidden")
hidden["A1"] = "secret"
hidden["A2"] = "=Numbers!F1"
hidden.sheet_state = "hidden"

chart = BarChart()
chart.add_data(Reference(numbers, min_col=2, min_row=1, max_row=10))
chart_sheet = wb.create_chartsheet("Chart")
chart_sheet.add_chart(chart)
wb.save(sys.argv[1])
