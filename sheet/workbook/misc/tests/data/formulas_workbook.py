"""The formula texts of a workbook that openpyxl writes, as its sheet part stores them.

formulas PATH   writes the workbook to PATH and prints one stored formula text per line
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.worksheet.table import Table

FORMULAS = [
    "=SUM(A2:A4)*2",
    "=SUBTOTAL(109,Sales[Amount])",
    "=SUM(Sales[[#Headers],[Region]:[Amount]])",
    "=Sales[[#This Row],[Amount]]*2",
    "=COUNTA(Sales[#All])",
    "=SUM(Sheet2!A1:B3)+Sheet2!$C$4",
    "=SUM(Sheet1:Sheet2!B2:C3)",
    "=[Other.xlsx]Prices!B2*2",
    "=SUM([Other.xlsx]Prices!A1:A9)",
    "=IF(A2>1,\"big\",-A3%)",
    "=IF(A2>1,\"\",A3&\"\")",
    "=Total+MAX(1,2,3)",
    "=ROUND(2.5,0)&TRUE&#N/A",
    "=SUM({1,2;3,4})",
    "=IF(A1,,2)",
    "=SUM( A2 , A3 )",
    "=EDATE(B2,1)+YEARFRAC(B2,B3,1)",
]


def formulas(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    ws.append(["Region", "Amount"])
    ws.append(["North", 1])
    ws.append(["South", 2])
    ws.append(["East", 3])
    ws.add_table(Table(displayName="Sales", ref="A1:B4"))
    wb.create_sheet("Sheet2")
    for i, f in enumerate(FORMULAS):
        ws.cell(row=10 + i, column=5, value=f)
    wb.save(path)
    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    with zipfile.ZipFile(path) as z:
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    for f in sheet.iter(main + "f"):
        print(f.text)


if __name__ == "__main__":
    formulas(sys.argv[2])
