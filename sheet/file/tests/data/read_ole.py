# Prints what a package says of the embedded objects of its sheets, with part names made absolute
# and part contents as digests, so that two packages holding the same objects print the same:
# whether the oleObjects list is wrapped for the 2010 extensions, each entry (its settings, the
# part its relationship reaches with its content type and digest, and whether its fallback repeats
# it), its picture and anchor, and each VML shape that draws an object, with its picture.
import hashlib
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
O = "{urn:schemas-microsoft-com:office:office}"
X = "{urn:schemas-microsoft-com:office:excel}"
V = "{urn:schemas-microsoft-com:vml}"
SETTINGS = ("progId", "dvAspect", "link", "oleUpdate", "autoLoad", "shapeId")

z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
types = ET.fromstring(z.read("[Content_Types].xml"))
defaults = {d.get("Extension").lower(): d.get("ContentType") for d in types.iter(CT + "Default")}
overrides = {o.get("PartName"): o.get("ContentType") for o in types.iter(CT + "Override")}


def content_type(part):
    return overrides.get(part) or defaults.get(part.rsplit(".", 1)[-1].lower(), "?")


def rels(part):
    folder, base = posixpath.split(part)
    name = posixpath.join(folder, "_rels", base + ".rels").lstrip("/")
    if name not in names:
        return {}
    found = {}
    for r in ET.fromstring(z.read(name)).iter(PKG + "Relationship"):
        found[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], posixpath.normpath(posixpath.join(folder, r.get("Target"))))
    return found


def digest(part):
    return hashlib.sha1(z.read(part.lstrip("/"))).hexdigest()[:12] if part.lstrip("/") in names else "missing"


def settings(element):
    return " ".join("%s=%s" % (name, element.get(name)) for name in SETTINGS if element.get(name) is not None)


def marker(anchor, name):
    # The markers are in the sheet's namespace; some writers put them in the drawing's.
    element = anchor.find(MAIN + name)
    if element is None:
        element = anchor.find(XDR + name)
    return ",".join(element.findtext(XDR + name) for name in ("col", "colOff", "row", "rowOff"))


for _, (kind, sheet) in sorted(rels("/xl/workbook.xml").items()):
    if kind != "worksheet":
        continue
    root = ET.fromstring(z.read(sheet.lstrip("/")))
    sheet_rels = rels(sheet)
    print("sheet", sheet)
    for child in root:
        if child.tag == MAIN + "oleObjects":
            print("oleObjects bare")
        elif child.tag == MC + "AlternateContent" and child.find(MC + "Choice/" + MAIN + "oleObjects") is not None:
            print("oleObjects wrapped Requires=%s" % child.find(MC + "Choice").get("Requires"))
    for objects in root.iter(MAIN + "oleObjects"):
        for entry in objects:
            choice = entry.find(MC + "Choice")
            ole = choice.find(MAIN + "oleObject") if choice is not None else entry
            fallback = entry.find(MC + "Fallback/" + MAIN + "oleObject")
            same = fallback is not None and settings(fallback) == settings(ole) and \
                fallback.get(REL + "id") == ole.get(REL + "id") and fallback.find(MAIN + "objectPr") is None
            kind, target = sheet_rels.get(ole.get(REL + "id"), ("none", "none"))
            print("oleObject %s %s %s %s %s fallback=%s" % (settings(ole), kind, target, content_type(target),
                                                            digest(target), same))
            pr = ole.find(MAIN + "objectPr")
            if pr is not None:
                kind, picture = sheet_rels.get(pr.get(REL + "id"), ("none", "none"))
                anchor = pr.find(MAIN + "anchor")
                print("  objectPr %s picture=%s %s %s anchor=%s" % (
                    " ".join("%s=%s" % item for item in sorted(pr.attrib.items()) if not item[0].startswith("{")),
                    kind, content_type(picture), digest(picture),
                    "none" if anchor is None else "%s %s-%s" % (
                        " ".join("%s=%s" % item for item in sorted(anchor.attrib.items())),
                        marker(anchor, "from"), marker(anchor, "to"))))
    for _, (kind, vml) in sorted(sheet_rels.items()):
        if kind != "vmlDrawing":
            continue
        vml_rels = rels(vml)
        text = z.read(vml.lstrip("/")).decode("utf-8")
        # VML is not always well-formed XML (Excel writes bare <br>); the shapes are.
        for shape in re.findall(r"<v:shape\b.*?</v:shape>", text, re.S):
            node = ET.fromstring('<r xmlns:v="%s" xmlns:o="%s" xmlns:x="%s">%s</r>' % (V[1:-1], O[1:-1], X[1:-1], shape))
            data = node.find(V + "shape/" + X + "ClientData")
            if data is None or data.get("ObjectType") != "Pict":
                continue
            image = node.find(V + "shape/" + V + "imagedata")
            picture = vml_rels.get(image.get(O + "relid"), ("none", "none"))[1] if image is not None else "none"
            print("vml %s CF=%s AutoPict=%s Anchor=%s picture=%s %s" % (
                node.find(V + "shape").get(O + "spid"), data.findtext(X + "CF"), data.find(X + "AutoPict") is not None,
                data.findtext(X + "Anchor"), content_type(picture), digest(picture)))
