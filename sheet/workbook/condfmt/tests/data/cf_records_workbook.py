"""Conditional formats for the record round trip: `write PATH` makes an .xlsx with rules of many
kinds; `dump PATH` prints every rule of an .xlsx, one normalised line each, sorted."""
import sys

from openpyxl import Workbook, load_workbook
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, DataBarRule, FormulaRule, IconSetRule, Rule
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.styles.differential import DifferentialStyle


def write(path):
    wb = Workbook()
    ws = wb.active
    for row in range(1, 21):
        for col in range(1, 12):
            ws.cell(row=row, column=col, value=(row * 7 + col * 3) % 13)
    ws["D3"] = "abc"
    ws["D5"] = "xaby"
    red = PatternFill(start_color="FFC7CE", end_color="FFC7CE", fill_type="solid")
    green = PatternFill(start_color="C6EFCE", end_color="C6EFCE", fill_type="solid")
    cf = ws.conditional_formatting
    cf.add("A1:A20", CellIsRule(operator="between", formula=["3", "7"], fill=red,
                                font=Font(bold=True, color="9C0006")))
    cf.add("A1:A20", CellIsRule(operator="greaterThan", formula=["$K$1"], font=Font(italic=True),
                                stopIfTrue=True))
    cf.add("B1:B20", FormulaRule(formula=["MOD(ROW(B1),2)=0"], fill=green,
                                 border=Border(left=Side(style="thin", color="FF0000"),
                                               bottom=Side(style="double", color="0000FF"))))
    cf.add("C1:C20 E1:E5", CellIsRule(operator="notEqual", formula=["4"], font=Font(strike=True, underline="single")))
    cf.add("D1:D20", Rule(type="containsText", operator="containsText", text="ab",
                          formula=['NOT(ISERROR(SEARCH("ab",D1)))'], dxf=DifferentialStyle(fill=red)))
    cf.add("F1:F20", Rule(type="top10", rank=3, dxf=DifferentialStyle(font=Font(bold=True))))
    cf.add("G1:G20", Rule(type="duplicateValues", dxf=DifferentialStyle(fill=green)))
    cf.add("H1:H20", Rule(type="aboveAverage", aboveAverage=False, dxf=DifferentialStyle(fill=red)))
    cf.add("I1:I20", ColorScaleRule(start_type="min", start_color="F8696B", mid_type="percentile", mid_value=50,
                                    mid_color="FFEB84", end_type="max", end_color="63BE7B"))
    cf.add("J1:J20", DataBarRule(start_type="min", end_type="max", color="638EC6"))
    cf.add("K1:K20", IconSetRule("3TrafficLights1", "percent", [0, 33, 67]))
    wb.save(path)


def color(c):
    if c is None:
        return "-"
    if c.type == "rgb":
        return "rgb:" + str(c.rgb)[-6:]
    if c.type == "theme":
        return "theme:%s:%.3f" % (c.theme, c.tint or 0)
    if c.type == "indexed":
        return "indexed:%s" % c.indexed
    return c.type


def dxf_text(d):
    if d is None:
        return "nodxf"
    parts = []
    if d.font is not None:
        f = d.font
        parts.append("font(b=%s,i=%s,s=%s,u=%s,c=%s)" % (f.b, f.i, f.strike, f.u, color(f.color)))
    if d.fill is not None:
        f = d.fill
        parts.append("fill(%s,%s,%s)" % (f.fill_type, color(f.fgColor), color(f.bgColor)))
    if d.border is not None:
        b = d.border
        parts.append("border(%s)" % ",".join("%s:%s:%s" % (n, getattr(b, n).style, color(getattr(b, n).color))
                                             for n in ("left", "right", "top", "bottom") if getattr(b, n) is not None))
    if d.numFmt is not None:
        parts.append("numfmt(%s)" % d.numFmt.formatCode)
    return ";".join(parts)


def cfvo(v):
    return "%s:%s" % (v.type, v.val)


def dump(path):
    ws = load_workbook(path).active
    lines = []
    for cf in ws.conditional_formatting:
        for r in cf.rules:
            line = [str(cf.sqref), r.type, str(r.operator), "|".join(r.formula or []), str(bool(r.stopIfTrue)),
                    "rank=%s" % r.rank, "bottom=%s" % r.bottom, "percent=%s" % r.percent,
                    "above=%s" % r.aboveAverage, "text=%s" % r.text]
            if r.colorScale is not None:
                line.append("scale(%s;%s)" % (",".join(cfvo(v) for v in r.colorScale.cfvo),
                                              ",".join(color(c) for c in r.colorScale.color)))
            if r.dataBar is not None:
                line.append("bar(%s;%s)" % (",".join(cfvo(v) for v in r.dataBar.cfvo), color(r.dataBar.color)))
            if r.iconSet is not None:
                line.append("icons(%s;%s;%s)" % (r.iconSet.iconSet, ",".join(cfvo(v) for v in r.iconSet.cfvo),
                                                 r.iconSet.reverse))
            line.append(dxf_text(r.dxf))
            lines.append(" ".join(line))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])
