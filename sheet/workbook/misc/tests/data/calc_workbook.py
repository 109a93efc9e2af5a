"""A workbook with calculation options of its own.

PATH            writes it: manual calculation, iteration on, 37 steps, a maximum change of 0.025
--dump PATH     the calculation options of a workbook as one line
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.workbook.properties import CalcProperties


def write(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = 2
    ws["A2"] = "=A1*3"
    wb.calculation = CalcProperties(calcMode="manual", iterate=True, iterateCount=37, iterateDelta=0.025,
                                    fullCalcOnLoad=False)
    wb.save(path)


def dump(path):
    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    with zipfile.ZipFile(path) as z:
        calc = ET.fromstring(z.read("xl/workbook.xml")).find(main + "calcPr")
    attrs = calc.attrib if calc is not None else {}
    iterate = attrs.get("iterate", "0") in ("1", "true")
    print("mode=%s iterate=%d count=%s delta=%s refMode=%s" % (
        attrs.get("calcMode", "auto"), iterate, attrs.get("iterateCount", "100"),
        attrs.get("iterateDelta", "0.001"), attrs.get("refMode", "A1")))


if __name__ == "__main__":
    if sys.argv[1] == "--dump":
        dump(sys.argv[2])
    else:
        write(sys.argv[1])
