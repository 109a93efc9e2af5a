# Prints the colour scheme of a package's theme as openpyxl loads it ("name RRGGBB" per colour, in
# the scheme's order; a system colour by its last colour), then the fill colour LibreOffice's flat
# file gives the cell style of A1 when a second argument names that file.
import re
import sys
import xml.etree.ElementTree as ET

import openpyxl

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
book = openpyxl.load_workbook(sys.argv[1])
theme = ET.fromstring(book.loaded_theme)
for colour in theme.find(A + "themeElements/" + A + "clrScheme"):
    value = colour[0].get("val") if colour[0].tag == A + "srgbClr" else colour[0].get("lastClr")
    print(colour.tag[len(A):], value)
if len(sys.argv) > 2:
    flat = open(sys.argv[2], encoding="utf-8").read()
    style = re.search(r'<table:table-cell table:style-name="([^"]+)"[^>]*office:value-type="string"', flat).group(1)
    block = re.search(r'<style:style style:name="%s".*?</style:style>' % re.escape(style), flat, re.S).group(0)
    print("A1 fill", re.search(r'fo:background-color="([^"]+)"', block).group(1))
