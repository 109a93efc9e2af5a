# An .xlsx with two commented cells, for gnumeric to turn into an Excel 95 workbook with notes.
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment

book = Workbook()
sheet = book.active
sheet.title = "Plant"
sheet["B2"] = "pump"
sheet["B2"].comment = Comment("Seal checked", "Ito")
sheet["D5"] = 5
sheet["D5"].comment = Comment("Second note", "Mori")
book.save(sys.argv[1])
