# Writes an xlsx with varied fonts, colours, fills and number formats for LibreOffice to turn into xls.
import sys
import openpyxl
from openpyxl.styles import Font, PatternFill, Alignment

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Styled"
cells = [
    ("A1", 1.5, Font(name="Courier New", size=14, bold=True), "0.000"),
    ("A2", 2.25, Font(name="Arial", italic=True, color="FFFF0000", underline="single"), '#,##0.00 "kg"'),
    ("A3", 45000, Font(name="Times New Roman", strike=True, underline="double"), "yyyy-mm-dd"),
    ("A4", 0.5, Font(name="Arial", vertAlign="superscript", color="FF0000FF"), "0.0%"),
    ("A5", -3, Font(name="Liberation Sans", size=8, vertAlign="subscript"), "[Red]#,##0;[Blue]-#,##0"),
    ("A6", "text", Font(name="Arial", bold=True, italic=True, color="FF339966"), "@"),
]
for ref, value, font, fmt in cells:
    c = ws[ref]
    c.value = value
    c.font = font
    c.number_format = fmt
ws["B1"].fill = PatternFill("solid", fgColor="FFFFCC00")
ws["B2"].alignment = Alignment(horizontal="center", indent=0, wrap_text=True)
ws["B2"].value = "wrapped"
wb.save(sys.argv[1])
