# What LibreOffice reads of a workbook, and workbooks it saves with an open password.
#   lo_package.py values BOOK PROFILE_DIR [PASSWORD]   each sheet's name on a line of its own,
#                                                     then its rows as shown, without recalculating
#   lo_package.py encrypt BOOK PROFILE_DIR PASSWORD OUT  BOOK saved as an encrypted .xlsx
# Exit code 3: LibreOffice could not open BOOK (with that password).
import os
import sys

import uno
from com.sun.star.beans import NamedValue

from lo_office import opened_document, prop


def values(doc):
    sheets = doc.getSheets()
    for i in range(sheets.getCount()):
        sheet = sheets.getByIndex(i)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        last = cursor.getRangeAddress()
        print("sheet %s" % sheet.getName())
        for r in range(last.EndRow + 1):
            print(",".join(sheet.getCellByPosition(c, r).getString() for c in range(last.EndColumn + 1)))


def encrypt(doc, password, out):
    # The OOXML filter takes its key from the encryption data, as the save dialog hands it over;
    # headless, LibreOffice writes the standard (AES-128) form only.
    data = []
    for name, value in (("OOXPassword", password), ("CryptoType", "Standard")):
        item = NamedValue()
        item.Name, item.Value = name, value
        data.append(item)
    data = uno.Any("[]com.sun.star.beans.NamedValue", tuple(data))
    args = (prop("FilterName", "Calc MS Excel 2007 XML"), prop("EncryptionData", data))
    uno.invoke(doc, "storeToURL",
               (uno.systemPathToFileUrl(os.path.abspath(out)), uno.Any("[]com.sun.star.beans.PropertyValue", args)))


if __name__ == "__main__":
    command, book, profile = sys.argv[1:4]
    password = sys.argv[4] if len(sys.argv) > 4 else None
    with opened_document(book, profile, password if command == "values" else None) as doc:
        if command == "values":
            values(doc)
        else:
            encrypt(doc, password, sys.argv[5])
