#!/usr/bin/python3
# Writes NoImagePicture.cpp: the 67 x 42 PNG that a picture placeholder of a template shows
# until its record's image replaces it.
import io
from PIL import Image, ImageDraw

image = Image.new("RGB", (67, 42), (236, 236, 236))
draw = ImageDraw.Draw(image)
draw.rectangle((0, 0, 66, 41), outline=(160, 160, 160))
text = "No Image"
left, top, right, bottom = draw.textbbox((0, 0), text)
draw.text(((67 - (right - left)) // 2, (42 - (bottom - top)) // 2 - top), text, fill=(96, 96, 96))
out = io.BytesIO()
image.save(out, "PNG", optimize=True)
data = out.getvalue()
rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
with open("NoImagePicture.cpp", "w") as f:
    f.write("// Made by make-no-image.py.\n#include \"sheet/report/core/NoImagePicture.h\"\n\nnamespace sheet {\n\n")
    f.write("const TBytes &NoImagePicture() {\n    static const TBytes picture = {\n")
    for r in rows:
        f.write("        " + r + ",\n")
    f.write("    };\n    return picture;\n}\n\n} // namespace sheet\n")
