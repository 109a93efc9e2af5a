# Prints the list boxes of a flat ODF file as LibreOffice wrote it, sorted: "NAME|multiple|CHOSEN"
# with the 0-based positions of the chosen items, comma-separated ("single" for one-item lists).
import sys
import xml.etree.ElementTree as ET

FORM = "urn:oasis:names:tc:opendocument:xmlns:form:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"

lines = []
for box in ET.parse(sys.argv[1]).getroot().iter("{%s}listbox" % FORM):
    chosen = []
    for prop in box.iter("{%s}list-property" % FORM):
        if prop.get("{%s}property-name" % FORM) == "DefaultSelection":
            chosen = [v.get("{%s}value" % OFFICE) for v in prop]
    kind = "multiple" if box.get("{%s}multiple" % FORM) == "true" else "single"
    lines.append("%s|%s|%s" % (box.get("{%s}name" % FORM), kind, ",".join(chosen)))
print("\n".join(sorted(lines)))
