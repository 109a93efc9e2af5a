# LibreOffice's reading of the sheets' code names: one line "NAME CODENAME" a sheet.
import sys

from lo_office import opened_document

with opened_document(sys.argv[1], sys.argv[2]) as doc:
    sheets = doc.Sheets
    for i in range(sheets.Count):
        sheet = sheets.getByIndex(i)
        print(sheet.Name, sheet.CodeName)
