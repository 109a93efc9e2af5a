#!/usr/bin/python3
"""Embeds the built-in table styles document (root presetTableStyles), the published data file that
Debian's libapache-poi-java ships inside its poi-ooxml jar, zlib-compressed as the array
PresetTableStylesXml. Only that one data file is read from the archive.

Usage: EmbedTableStyles.py <jar> <member> <output .cpp>"""

import sys
import zipfile
import zlib


def main():
    jar, member, output = sys.argv[1], sys.argv[2], sys.argv[3]
    with zipfile.ZipFile(jar) as archive:
        document = archive.read(member)
    if b"<presetTableStyles" not in document[:512]:
        sys.exit("%s in %s is not a presetTableStyles document" % (member, jar))
    data = zlib.compress(document, 9)
    lines = []
    for i in range(0, len(data), 24):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 24]) + ",")
    with open(output, "w") as f:
        f.write("// Generated from %s by EmbedTableStyles.py.\n#include <cstddef>\n#include <cstdint>\n\n" % member)
        f.write("namespace sheet {\n\n")
        f.write("extern const std::uint8_t PresetTableStylesXml[];\nextern const std::size_t PresetTableStylesXmlSize;\n")
        f.write("const std::uint8_t PresetTableStylesXml[] = {\n" + "\n".join(lines) + "\n};\n")
        f.write("const std::size_t PresetTableStylesXmlSize = sizeof(PresetTableStylesXml);\n\n} // namespace sheet\n")


if __name__ == "__main__":
    main()
