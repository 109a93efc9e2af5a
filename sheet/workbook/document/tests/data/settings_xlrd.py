# What python3-xlrd reads of the window settings of an .xls: frozen or split panes, zooms, the
# scrolled-to cells, the columns with their widths, hidden and outline bits, and hidden rows.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in book.sheets():
    print("sheet", s.name, "frozen", s.panes_are_frozen, "split", s.horz_split_pos, s.vert_split_pos,
          "first", s.horz_split_first_visible, s.vert_split_first_visible, "zoom", s.scl_mag_factor,
          s.cooked_normal_view_mag_factor)
    # LibreOffice gives every column an entry; the width of the last one is the plain width.
    plain = s.colinfo_map[255].width if 255 in s.colinfo_map else None
    print("plain", s.name, plain)
    for c, info in sorted(s.colinfo_map.items()):
        if info.width != plain or info.hidden or info.outline_level:
            print("col", s.name, c, info.width, info.hidden, info.outline_level)
    for r, info in sorted(s.rowinfo_map.items()):
        if info.hidden or info.outline_level:
            print("row", s.name, r, info.hidden, info.outline_level)
