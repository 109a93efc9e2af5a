# What python3-xlrd reads of an .xls: sheets, cells with their XFs, fonts, formats, XF records,
# column widths, row heights and merged ranges, one line each, for comparing two files.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for i, f in enumerate(book.font_list):
    out.append("font %d %s %d %d %d %d %d" % (i, f.name, f.height, f.bold, f.italic, f.colour_index, f.underline_type))
for key in sorted(book.format_map):
    out.append("format %d %s" % (key, book.format_map[key].format_str))
for i, x in enumerate(book.xf_list):
    out.append("xf %d font %d format %d parent %d style %d align %d %d wrap %d border %d %d fill %d %d" % (
        i, x.font_index, x.format_key, x.parent_style_index, x.is_style, x.alignment.hor_align,
        x.alignment.vert_align, x.alignment.text_wrapped, x.border.left_line_style, x.border.bottom_line_style,
        # The colour of an empty fill means nothing; writers differ in what they store there.
        x.background.fill_pattern, x.background.pattern_colour_index if x.background.fill_pattern else 0))
for s in book.sheets():
    out.append("sheet %s visibility %d rows %d cols %d" % (s.name, s.visibility, s.nrows, s.ncols))
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                out.append("cell %s %d %d %d %r xf %d" % (s.name, r, c, cell.ctype, cell.value, cell.xf_index))
    for c, info in sorted(s.colinfo_map.items()):
        out.append("col %s %d %d %d %d" % (s.name, c, info.width, info.xf_index, info.hidden))
    for r, info in sorted(s.rowinfo_map.items()):
        out.append("row %s %d %d %d" % (s.name, r, info.height, info.has_default_height))
    for m in s.merged_cells:
        out.append("merged %s %r" % (s.name, m))
print("\n".join(out))
if len(sys.argv) > 2:
    for s in book.sheets():
        print("defaults %s %r %r" % (s.name, s.defcolwidth, s.default_row_height))
