# A headless LibreOffice of its own profile, reached over UNO, with one workbook open in it; for
# the scripts that ask LibreOffice about a workbook. A workbook it cannot open ends the script with
# exit code 3.
import contextlib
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


@contextlib.contextmanager
def opened_document(book, profile, password=None):
    book, profile = os.path.abspath(book), os.path.abspath(profile)
    pipe = "kvoffice%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible",
                               "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        context = None
        for _ in range(600):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    sys.exit("soffice ended before it accepted a connection")
                time.sleep(0.1)
        if context is None:
            sys.exit("soffice did not accept a connection")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        args = (prop("Hidden", True),) + ((prop("Password", password),) if password is not None else ())
        try:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(book), "_blank", 0, args)
        except Exception:
            doc = None
        if doc is None:
            desktop.terminate()
            sys.exit(3)  # LibreOffice could not open the workbook (a wrong password among others)
        yield doc
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
