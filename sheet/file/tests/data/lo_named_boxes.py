# Makes lo_named_boxes.xls: a LibreOffice-written .xls with three named shapes holding text (a
# rectangle, a custom shape with a Japanese name, a text box with a long name and text).
# Run: /usr/bin/python3 lo_named_boxes.py OUT.xls PROFILE_FOLDER
import os, subprocess, sys, time
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Point, Size
def prop(n, v):
    p = PropertyValue(); p.Name = n; p.Value = v; return p
out = os.path.abspath(sys.argv[1]); profile = os.path.abspath(sys.argv[2])
pipe = "kvbox%d" % os.getpid()
office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible",
                           "--norestore", "--accept=pipe,name=%s;urp;" % pipe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
ctx = uno.getComponentContext()
resolver = ctx.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", ctx)
for _ in range(600):
    try:
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe); break
    except Exception:
        time.sleep(0.1)
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
sheet = doc.Sheets.getByIndex(0)
sheet.getCellByPosition(0, 0).setString("x")
page = sheet.DrawPage
for i, (kind, name, text) in enumerate([("RectangleShape", "INIT_PARAM", "**DAILY_REPORT**\nline 2"), ("CustomShape", "日報ボックス", "テキスト"), ("TextShape", "A" * 40, "long " * 60)]):
    shape = doc.createInstance("com.sun.star.drawing." + kind + "")
    shape.Position = Point(1000, 1000 + i * 2000); shape.Size = Size(4000, 1500)
    page.add(shape)
    shape.String = text
    shape.Name = name
doc.storeToURL(uno.systemPathToFileUrl(out), (prop("FilterName", "MS Excel 97"),))
doc.close(True)
try: desktop.terminate()
except Exception: pass
office.wait(timeout=60)
