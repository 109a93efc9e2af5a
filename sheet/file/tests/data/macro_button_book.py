# LibreOffice makes an .xls with a button that runs a macro of the workbook, a text box, and a
# comment whose box is filled green with a red border, on sheet "Plant" beside a small table
# whose first value has the name "Level".
# Usage: macro_button_book.py TARGET.xls PROFILE_DIR
import os
import sys
import tempfile

from lo_office import opened_document, prop  # first: it brings in the UNO bridge

from com.sun.star.awt import Point, Size  # noqa: E402
from com.sun.star.script import ScriptEventDescriptor  # noqa: E402
from com.sun.star.table import CellAddress  # noqa: E402

EMPTY_BOOK = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Plant"/></office:spreadsheet></office:body>
</office:document>
"""

target, profile = os.path.abspath(sys.argv[1]), sys.argv[2]
with tempfile.TemporaryDirectory() as folder:
    start = os.path.join(folder, "start.fods")
    with open(start, "w", encoding="utf-8") as f:
        f.write(EMPTY_BOOK)
    with opened_document(start, profile) as doc:
        sheet = doc.getSheets().getByIndex(0)
        sheet.getCellByPosition(0, 0).setString("level")
        sheet.getCellByPosition(1, 0).setValue(42)
        sheet.getCellByPosition(0, 1).setString("flow")
        sheet.getCellByPosition(1, 1).setValue(7)
        doc.NamedRanges.addNewByName("Level", "$Plant.$B$1", CellAddress(0, 0, 0), 0)

        libraries = doc.BasicLibraries
        if not libraries.hasByName("Standard"):
            libraries.createLibrary("Standard")
        libraries.getByName("Standard").insertByName("Module1", "Sub StartPump\nEnd Sub\n")

        page = sheet.getDrawPage()
        button = doc.createInstance("com.sun.star.form.component.CommandButton")
        button.Name = "StartButton"
        button.Label = "Start"
        control = doc.createInstance("com.sun.star.drawing.ControlShape")
        control.setPosition(Point(6000, 3000))
        control.setSize(Size(3000, 1000))
        control.setControl(button)
        page.add(control)
        forms = page.getForms()
        form = forms.getByIndex(0)
        index = form.getCount() - 1
        event = ScriptEventDescriptor()
        event.ListenerType = "XActionListener"
        event.EventMethod = "actionPerformed"
        event.ScriptType = "Script"
        event.ScriptCode = "vnd.sun.star.script:Standard.Module1.StartPump?language=Basic&location=document"
        form.registerScriptEvent(index, event)

        box = doc.createInstance("com.sun.star.drawing.TextShape")
        page.add(box)
        box.setPosition(Point(6000, 6000))
        box.setSize(Size(4000, 1500))
        box.setString("shows B1")

        sheet.getAnnotations().insertNew(CellAddress(0, 0, 1), "Calibrated in May")
        shape = sheet.getCellByPosition(0, 1).getAnnotation().getAnnotationShape()
        shape.FillColor = 0x00FF00
        shape.LineColor = 0xFF0000

        doc.storeToURL("file://" + target, (prop("FilterName", "MS Excel 97"),))
