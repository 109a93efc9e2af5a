# Prints what xlrd reads of an xls file's fonts, number formats and XFs, one line each, and the XF
# checksum computed here from the XF record bodies as the shared Office CRC defines it.
import struct
import sys
import olefile
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for i, f in enumerate(book.font_list):
    print("font", i, repr(f.name), f.height, f.bold, f.weight, f.italic, f.struck_out, f.outline, f.shadow,
          f.underline_type, f.escapement, f.colour_index, f.family, f.character_set)
for key in sorted(book.format_map):
    print("format", key, repr(book.format_map[key].format_str))
for i, x in enumerate(book.xf_list):
    a, b, g, p = x.alignment, x.border, x.background, x.protection
    print("xf", i, x.font_index, x.format_key, x.is_style, x.parent_style_index,
          "align", a.hor_align, a.vert_align, a.rotation, a.text_wrapped, a.indent_level, a.shrink_to_fit,
          a.text_direction, "prot", p.cell_locked, p.formula_hidden,
          "border", b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style,
          b.left_colour_index, b.right_colour_index, b.top_colour_index, b.bottom_colour_index,
          "fill", g.fill_pattern, g.pattern_colour_index, g.background_colour_index,
          "links", x._format_flag, x._font_flag, x._alignment_flag, x._border_flag, x._background_flag,
          x._protection_flag)

table = []
for i in range(256):
    value = i << 24
    for _ in range(8):
        carry = value & 0x80000000
        value = (value << 1) & 0xFFFFFFFF
        if carry:
            value ^= 0xAF
    table.append(value & 0xFFFF)

data = olefile.OleFileIO(sys.argv[1]).openstream("Workbook").read()
crc, count, pos = 0, 0, 0
while pos + 4 <= len(data):
    rid, size = struct.unpack_from("<HH", data, pos)
    if rid == 0x00E0:
        for b in data[pos + 4:pos + 4 + size]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ table[((crc >> 24) ^ b) & 0xFF]
        count += 1
    if rid == 0x000A:
        break
    pos += 4 + size
print("xfcrc", count, crc)
for name in sorted(book.style_name_map):
    print("style", repr(name), book.style_name_map[name])
