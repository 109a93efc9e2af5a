# Opens password-protected workbooks in LibreOffice and saves each as CSV:
# open_with_password.py PROFILE_FOLDER OUT_FOLDER FILE PASSWORD [FILE PASSWORD ...]. A workbook that
# does not open gets no CSV. LibreOffice runs headless on a pipe of its own.
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


profile, out_folder = sys.argv[1:3]
pairs = list(zip(sys.argv[3::2], sys.argv[4::2]))
pipe = "korvane_open_%d" % os.getpid()
office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible",
                           "--norestore", "--accept=pipe,name=%s;urp;" % pipe])
try:
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    context = None
    for _ in range(600):
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.1)
    if context is None:
        sys.exit("LibreOffice did not answer")
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    for source, password in pairs:
        try:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
                                               (prop("Hidden", True), prop("Password", password)))
        except Exception as e:
            print(source, type(e).__name__, e)
            continue
        if doc is None:
            print(source, "did not open")
            continue
        base = os.path.splitext(os.path.basename(source))[0]
        doc.storeToURL(uno.systemPathToFileUrl(os.path.join(os.path.abspath(out_folder), base + ".csv")),
                       (prop("FilterName", "Text - txt - csv (StarCalc)"),))
        doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass
finally:
    try:
        office.wait(timeout=60)
    except subprocess.TimeoutExpired:
        office.kill()
