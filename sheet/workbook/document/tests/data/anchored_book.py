# Writes an .xlsx whose pictures sit in cells (openpyxl anchors them to a cell) and whose cells
# carry comments, for LibreOffice to turn into the .xls of the sheet drawing tests; with --plain a
# sheet of values alone.
import io
import os
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../escher/tests/data"))
from test_png import png  # noqa: E402

wb = Workbook()
ws = wb.active
ws.title = "Pictures"
ws["A1"] = "top"
if "--plain" in sys.argv:
    wb.save(sys.argv[1])
    sys.exit(0)
ws["B2"] = "noted"
ws["B2"].comment = Comment("A note on B2", "Korvane")
for cell, size in (("C5", (40, 30)), ("F10", (64, 20))):
    picture = Image(io.BytesIO(png(*size)))
    ws.add_image(picture, cell)
wb.save(sys.argv[1])
