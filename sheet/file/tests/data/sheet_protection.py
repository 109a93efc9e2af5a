# Prints the protection of the first sheet of an .xlsx as openpyxl reads it: one "name value" line
# per attribute (True where the attribute locks the feature) and the legacy password hash.
import sys
import openpyxl

protection = openpyxl.load_workbook(sys.argv[1]).worksheets[0].protection
for name in ("sheet", "objects", "scenarios", "formatCells", "formatColumns", "formatRows", "insertColumns",
             "insertRows", "insertHyperlinks", "deleteColumns", "deleteRows", "selectLockedCells", "sort",
             "autoFilter", "pivotTables", "selectUnlockedCells"):
    print(name, bool(getattr(protection, name)))
print("password", protection.password or "")
