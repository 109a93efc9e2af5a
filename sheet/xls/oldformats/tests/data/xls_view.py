# What python3-xlrd reads of an .xls, one line each: the sheets with their merged areas, every cell
# with its type, value and number format, and the defined names with their scope and formula.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for s in book.sheets():
    out.append("sheet %s merged %r" % (s.name, sorted(s.merged_cells)))
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                out.append("%d %d %d %r %s" % (r, c, cell.ctype, cell.value, fmt))
for n in book.name_obj_list:
    out.append("name %s scope %d %s" % (n.name, n.scope, n.result.text if n.result else ""))
print("\n".join(out))
