# How python3-xlrd reads the sheets of an .xls: per sheet its window (selected, zoom, right to
# left, gridlines, zero values, gridline colour index, frozen rows and columns), then its error
# cells, one line each; then the defined names with their scope and the sheet and cells they
# point at, and the palette's colours by file index.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in book.sheets():
    print("sheet %s selected %d zoom %d rtl %d grid %d zeros %d gridcolour %d frozen %d rows %d cols %d" % (
        s.name, s.sheet_selected, s.scl_mag_factor or 100, s.columns_from_right_to_left, s.show_grid_lines,
        s.show_zero_values, s.gridline_colour_index, s.panes_are_frozen, s.horz_split_pos, s.vert_split_pos))
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_ERROR:
                print("error %s %d %d %d" % (s.name, r + 1, c + 1, cell.value))
for n in book.name_obj_list:
    value = "-"
    if n.result is not None and n.result.kind in (xlrd.oREF, xlrd.oREL):
        value = " ".join("%d:%d-%d:%d-%d" % (r.shtxlo, r.rowxlo, r.rowxhi, r.colxlo, r.colxhi)
                         for r in n.result.value)
    print("name %s scope %d %s" % (n.name, n.scope, value))
for index in range(8, 64):
    rgb = book.colour_map.get(index)
    if rgb:
        print("colour %d %02X%02X%02X" % (index, rgb[0], rgb[1], rgb[2]))
