# The workbook the older-format tests convert: numbers, texts in Cyrillic, formulas (one across
# sheets, one over a range of sheets, texts as results, two through names, an array constant, CHOOSE
# and IF jumps), a Boolean, merged cells and number formats.
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Numbers"
ws["A1"] = 1; ws["B1"] = 2.5; ws["C1"] = -3; ws["D1"] = 1234567.891
ws["A2"] = 0.01; ws["B2"] = 123456789; ws["C2"] = "=A1+B1"; ws["D2"] = "=SUM(A1:D1)"
ws["A3"] = "plain"; ws["B3"] = "Привет мир"; ws["C3"] = '=IF(A1>0,"yes","no")'; ws["D3"] = True
ws["E1"] = "=Total*2"; ws["E2"] = "=SUM(Rates)"
ws["A4"] = "=SUM({1,2;3,4})"; ws["B4"] = "=CHOOSE(2,A1,B1,C1)"; ws["C4"] = "=SUM(Numbers:Formats!A1)"
ws["D4"] = "=IF(A1>0,SUM(A1:B2),0)"; ws["E4"] = '="ab"&"Жж"'
ws["A7"] = "merged"; ws.merge_cells("A7:C7")
f = wb.create_sheet("Лист2")
f["A1"] = "Ещё текст"; f["B1"] = "=Numbers!A1+10"; f["A2"] = 42
g = wb.create_sheet("Formats")
g["A1"] = 0.25; g["A1"].number_format = "0.00%"
g["B1"] = 44000; g["B1"].number_format = "yyyy-mm-dd"
g["C1"] = 3.14159; g["C1"].number_format = "0.000"
wb.defined_names.append(DefinedName("Total", attr_text="Numbers!$D$1"))
wb.defined_names.append(DefinedName("Rates", attr_text="Numbers!$A$1:$B$2"))
wb.save(sys.argv[1])
