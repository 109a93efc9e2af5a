#!/usr/bin/python3
"""A commented workbook for the strict package tests.

make DIR       DIR/comments.xlsx (openpyxl): sheet "Plant" with a comment by "Ops" on B2 and one
               by "Lab" on D5, each with its own box size
dump FILE      one line per comment of the first sheet: cell and text (openpyxl)
"""
import sys


def make(folder):
    import openpyxl
    from openpyxl.comments import Comment
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Plant"
    sheet["A1"] = "Valve"
    sheet["B2"].comment = Comment("Check valve", "Ops", width=300, height=120)
    sheet["D5"].comment = Comment("Sample at noon", "Lab", width=200, height=60)
    book.save(folder + "/comments.xlsx")


def dump(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.comment is not None:
                print(cell.coordinate, cell.comment.text.strip())


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
