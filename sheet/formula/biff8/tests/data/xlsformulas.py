# Lists the formulas of an .xls file as tab-separated lines, read with olefile and xlrd:
#   S index first last              external-sheet entries of this workbook (0-based sheets)
#   N name options hex text         defined names, their formula bytes and xlrd's text of them
#   F row col cce hex text          cell formulas: token-part length, token part and extra data,
#                                   and xlrd's decompiled text ("-" where xlrd has none)
#   H row col cce hex               shared formulas (SHRFMLA) at their first cell
import struct
import sys

import olefile
import xlrd
from xlrd import formula as xf

path = sys.argv[1]
book = xlrd.open_workbook(path)
data = olefile.OleFileIO(path).openstream("Workbook").read()


def decompiled(fmla, cce, row, col):
    try:
        text = xf.decompile_formula(book, fmla, cce, xf.FMLA_TYPE_CELL, browx=row, bcolx=col, r1c1=0)
        return text if text else "-"
    except Exception:
        return "-"


names = []
pos = 0
while pos < len(data):
    rid, size = struct.unpack_from("<HH", data, pos)
    body = data[pos + 4 : pos + 4 + size]
    pos += 4 + size
    if rid == 0x0017:
        (count,) = struct.unpack_from("<H", body, 0)
        for i in range(count):
            supbook, first, last = struct.unpack_from("<HHH", body, 2 + 6 * i)
            print("S\t%d\t%d\t%d" % (i, first, last))
    elif rid == 0x0018:
        options, _, cch, cce = struct.unpack_from("<HBBH", body, 0)
        wide = body[14] & 1
        raw = body[15 : 15 + cch * (2 if wide else 1)]
        name = raw.decode("utf-16-le") if wide else raw.decode("latin-1")
        fmla = body[15 + cch * (2 if wide else 1) :]
        index = len(names)
        names.append(name)
        nobj = book.name_obj_list[index]
        text = "-"
        if nobj.result is not None and getattr(nobj.result, "text", None):
            text = nobj.result.text
        print("N\t%s\t%d\t%s\t%d\t%s" % (name, options, fmla.hex(), cce, text))
    elif rid == 0x0006:
        row, col = struct.unpack_from("<HH", body, 0)
        (cce,) = struct.unpack_from("<H", body, 20)
        fmla = body[22:]
        print("F\t%d\t%d\t%d\t%s\t%s" % (row, col, cce, fmla.hex(), decompiled(fmla, cce, row, col)))
    elif rid == 0x04BC:
        first_row, last_row, first_col, last_col = struct.unpack_from("<HHBB", body, 0)
        (cce,) = struct.unpack_from("<H", body, 8)
        print("H\t%d\t%d\t%d\t%s" % (first_row, first_col, cce, body[10:].hex()))
