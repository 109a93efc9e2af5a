# Live sheets: "tags" shows one tag in three cells with an event cell, "db" has a number input
# for column T1 of table LOG, "validation" has tags with a decimal and a list validation, "wide"
# spreads tags over more columns than one page holds, "unknown" names a tag the server does not know,
# "area" shows only its print area B2:C3 (a tag and an event cell inside it, a tag outside),
# "kinds" puts the other validation types and error styles over the two tags, "tagedit" has an
# editable tag in the viewer mode, "dbkinds" has inputs of several kinds, one of no kind and one
# without a column, and two that show tags (one the server does not know), "dbeditors" has a memo,
# a date, a time, a date-time and a check box input.
import sys
from openpyxl import Workbook
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

out, kind = sys.argv[1], sys.argv[2]
wb = Workbook()
ws = wb.active
ws.title = "Live"
for col in "ABCD":
    ws.column_dimensions[col].width = 14
for row in range(1, 7):
    ws.row_dimensions[row].height = 21
if kind == "tags":
    ws["A1"] = "[Tank1.Level]"
    ws["B2"] = "[Tank1.Level]"
    ws["C3"] = "[Tank1.Level]"
    ws["A5"] = '=HYPERLINK("scr" & "een1","Open screen")'
    ws["D6"] = "Mode"
    ws["D5"] = "U"
elif kind == "validation":
    ws["B2"] = "[Tank1.Level]"
    ws["C2"] = "[Tank1.Name]"
    level = DataValidation(type="decimal", operator="between", formula1="0", formula2="100",
                           showErrorMessage=True, errorStyle="stop")
    names = DataValidation(type="list", formula1='"Low, Mid,High"', showErrorMessage=True)
    ws.add_data_validation(level)
    ws.add_data_validation(names)
    level.add("B2")
    names.add("C2")
elif kind == "wide":
    for col in range(1, 41):
        ws.cell(row=1, column=col).value = "[Tank1.Level]"
    ws["AN6"] = "U"
elif kind == "unknown":
    ws["A1"] = "[Tank1.Level]"
    ws["B2"] = "[No.Such.Tag]"
    ws["D5"] = "U"
elif kind == "tagedit":
    ws["B2"] = "[Tank1.Level]"
    ws["C2"] = "[Tank1.Name]"
    level = DataValidation(type="decimal", operator="between", formula1="0", formula2="100")
    ws.add_data_validation(level)
    level.add("B2")
    ws["D5"] = "U"
elif kind == "kinds":
    rules = [
        ("B2", "[Tank1.Level]", DataValidation(type="whole", operator="between", formula1="1", formula2="10",
                                               showErrorMessage=True, errorStyle="stop", showInputMessage=True,
                                               promptTitle="Level", prompt="1 to 10")),
        ("B3", "[Tank1.Level]", DataValidation(type="decimal", operator="lessThanOrEqual", formula1="100",
                                               showErrorMessage=True, errorStyle="warning",
                                               showInputMessage=False, prompt="hidden")),
        ("B4", "[Tank1.Level]", DataValidation(type="decimal", operator="lessThanOrEqual", formula1="100",
                                               showErrorMessage=True, errorStyle="information",
                                               errorTitle="Level", error="At most 100", showInputMessage=True,
                                               prompt="no title")),
        ("B5", "[Tank1.Level]", DataValidation(type="date", operator="greaterThanOrEqual", formula1="1",
                                               showErrorMessage=True)),
        ("B6", "[Tank1.Level]", DataValidation(type="list", formula1="$E$1:$E$3", showErrorMessage=True)),
        ("C2", "[Tank1.Name]", DataValidation(type="textLength", operator="lessThanOrEqual", formula1="3",
                                              showErrorMessage=True)),
        ("C3", "[Tank1.Level]", DataValidation(type="decimal", operator="notBetween", formula1="20",
                                               formula2="30", showErrorMessage=False)),
        ("B7", "[Tank1.Level]", DataValidation(type="custom", formula1="AND(ISNUMBER(B7),B7>=0)",
                                               showErrorMessage=True)),
        ("C4", "[Tank1.Level]", DataValidation(type="custom", formula1='"Open"', showErrorMessage=True)),
        ("C5", "[Tank1.Level]", DataValidation(type="time", operator="between", formula1="0.3333333333333333",
                                               formula2="0.75", showErrorMessage=True)),
        ("C6", "[Tank1.Level]", DataValidation(type="date", operator="greaterThanOrEqual", formula1="45292",
                                               showErrorMessage=True)),
    ]
    for at, text, rule in rules:
        ws[at] = text
        ws.add_data_validation(rule)
        rule.add(at)
    # A list that hides its in-cell drop-down.
    hidden = DataValidation(type="list", formula1='"East,West"', showDropDown=True)
    ws["D2"] = "[Tank1.Name]"
    ws.add_data_validation(hidden)
    hidden.add("D2")
    ws["E1"] = 7
    ws["E2"] = "Mid"
    ws["E3"] = 0.5
elif kind == "area":
    ws["A1"] = "[Tank1.Name]"
    ws["B2"] = "[Tank1.Level]"
    ws["C3"] = '=HYPERLINK("screen2","Go")'
    ws["D4"] = "[Tank1.Name]"
    ws.print_area = "B2:C3"
elif kind == "dbkinds":
    ws["B2"] = ":TEXT DBCOL:T DISP:abc"
    ws["B3"] = ":CHECK DBCOL:C DISP:0.5"
    ws["B4"] = ":EXCEL_TEXT DBCOL:X DISP:hello"
    ws["B5"] = ":FOO DBCOL:N DISP:never"
    ws["B6"] = ":NUM DBCOL: DISP:7"
    ws["B7"] = ":NUM DBCOL:L DISP:[Tank1.Level]"
    ws["B8"] = ":NUM DBCOL:U DISP:[No.Such.Tag]"
    ws["D5"] = "D"
    ws["D4"] = "LOG"
    wb.defined_names.append(DefinedName("DBTable", attr_text="Live!$D$4"))
elif kind == "dbeditors":
    ws["B2"] = ":MEMO DBCOL:M DISP:a"
    ws["B3"] = ":DATE DBCOL:D"
    ws["B4"] = ":TIME DBCOL:T"
    ws["B5"] = ":DATETIME DBCOL:DT"
    ws["B6"] = ":CHECK DBCOL:C"
    ws["D5"] = "D"
    ws["D4"] = "LOG"
    wb.defined_names.append(DefinedName("DBTable", attr_text="Live!$D$4"))
elif kind == "db":
    ws["B2"] = ":NUM DBCOL:T1 DISP:25.0"
    ws["D5"] = "D"
    ws["D4"] = "LOG"
    ws["D3"] = "127.0.0.1"
    wb.defined_names.append(DefinedName("DBTable", attr_text="Live!$D$4"))
    wb.defined_names.append(DefinedName("ServerName", attr_text="Live!$D$3"))
if kind == "wide":
    wb.defined_names.append(DefinedName("KvEMode", attr_text="Live!$AN$6"))
elif kind != "validation":
    wb.defined_names.append(DefinedName("KvEMode", attr_text="Live!$D$5"))
wb.save(out)
