# Prints the document properties of an .xls as python3-olefile reads its summary sets, and of the
# .xlsx LibreOffice made of it as openpyxl and the package's own parts give them, one "key=value"
# a line. Arguments: the .xls, the .xlsx.
import re
import sys
import zipfile

import olefile
import openpyxl

ole = olefile.OleFileIO(sys.argv[1])
for stream, prefix in (("\x05SummaryInformation", "ole"), ("\x05DocumentSummaryInformation", "oledoc")):
    for key, value in sorted(ole.getproperties(stream, convert_time=True).items()):
        if isinstance(value, bytes):
            value = value.decode("latin-1")
        print("%s.%d=%s" % (prefix, key, value))

props = openpyxl.load_workbook(sys.argv[2]).properties
for name in ("title", "subject", "creator", "keywords", "description", "category", "lastModifiedBy"):
    print("core.%s=%s" % (name, getattr(props, name)))
print("core.created=%s" % props.created.isoformat())
with zipfile.ZipFile(sys.argv[2]) as package:
    names = package.namelist()
    app = package.read("docProps/app.xml").decode("utf-8") if "docProps/app.xml" in names else ""
    for tag in ("Company", "Manager"):
        m = re.search(r"<%s>(.*?)</%s>" % (tag, tag), app)
        print("app.%s=%s" % (tag, m.group(1) if m else ""))
    custom = package.read("docProps/custom.xml").decode("utf-8") if "docProps/custom.xml" in names else ""
    for name, kind, value in re.findall(r'name="([^"]*)"[^>]*><vt:(\w+)>([^<]*)</vt:', custom):
        print("custom.%s=%s:%s" % (name, kind, value))
