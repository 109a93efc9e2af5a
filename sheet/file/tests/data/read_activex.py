# Prints what a package says of the controls of its sheets, with part names made absolute and part
# contents as digests, so that two packages holding the same controls print the same: each
# controls entry (shape id, name, the part its relationship reaches with its content type and
# digest, or a form control's settings, and whether its fallback repeats it), the parts that part
# relates in turn, and each VML shape that maps an ActiveX control, with their pictures.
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
O = "{urn:schemas-microsoft-com:office:office}"
X = "{urn:schemas-microsoft-com:office:excel}"
V = "{urn:schemas-microsoft-com:vml}"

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
        target = posixpath.normpath(posixpath.join(folder, r.get("Target")))
        found[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], target)
    return found


def digest(part):
    return hashlib.sha1(z.read(part.lstrip("/"))).hexdigest()[:12] if part.lstrip("/") in names else "missing"


def tree(part, depth):
    for _, (kind, target) in sorted(rels(part).items()):
        print("  " * depth + "part %s %s %s %s" % (kind, target, content_type(target), digest(target)))
        tree(target, depth + 1)


book = "/xl/workbook.xml"
for rid, (kind, sheet) in sorted(rels(book).items()):
    if kind != "worksheet":
        continue
    root = ET.fromstring(z.read(sheet.lstrip("/")))
    sheet_rels = rels(sheet)
    print("sheet", sheet)
    # Readers without the 2010 extensions see a bare list, and with it the ActiveX controls.
    for child in root:
        if child.tag == MAIN + "controls":
            print("controls bare")
        elif child.tag == MC + "AlternateContent" and child.find(MC + "Choice/" + MAIN + "controls") is not None:
            print("controls wrapped")
    for controls in root.iter(MAIN + "controls"):
        for choice_or_plain in controls:
            choice = choice_or_plain.find(MC + "Choice")
            control = choice.find(MAIN + "control") if choice is not None else choice_or_plain
            fallback = choice_or_plain.find(MC + "Fallback/" + MAIN + "control")
            kind, target = sheet_rels.get(control.get(REL + "id"), ("none", "none"))
            same = fallback is not None and fallback.get("shapeId") == control.get("shapeId") and \
                fallback.get(REL + "id") == control.get(REL + "id")
            # A form control's property part is written anew: its settings count, not its bytes.
            content = digest(target) if kind != "ctrlProp" else " ".join(
                "%s=%s" % item for item in sorted(ET.fromstring(z.read(target.lstrip("/"))).attrib.items()))
            print("control %s %s %s %s %s %s fallback=%s" % (control.get("shapeId"), control.get("name"), kind, target,
                                                              content_type(target), content, same))
            tree(target, 1)
            pr = control.find(MAIN + "controlPr")
            if pr is not None:
                kind, picture = sheet_rels.get(pr.get(REL + "id"), ("none", "none"))
                print("  controlPr linkedCell=%s picture=%s %s %s anchor=%s" % (
                    pr.get("linkedCell"), kind, content_type(picture), digest(picture),
                    pr.find(MAIN + "anchor") is not None))
    for _, (kind, vml) in sorted(sheet_rels.items()):
        if kind != "vmlDrawing":
            continue
        vml_rels = rels(vml)
        text = z.read(vml.lstrip("/")).decode("utf-8")
        # VML is not always well-formed XML (Excel writes bare <br>); the shapes are.
        for shape in re.findall(r"<v:shape\b.*?</v:shape>", text, re.S):
            node = ET.fromstring('<r xmlns:v="%s" xmlns:o="%s" xmlns:x="%s">%s</r>' % (V[1:-1], O[1:-1], X[1:-1], shape))
            data = node.find(V + "shape/" + X + "ClientData")
            if data is None or data.find(X + "MapOCX") is None:
                continue
            image = node.find(V + "shape/" + V + "imagedata")
            picture = vml_rels.get(image.get(O + "relid"), ("none", "none"))[1] if image is not None else "none"
            print("vml %s %s CF=%s AutoPict=%s picture=%s %s" % (
                node.find(V + "shape").get(O + "spid"), data.get("ObjectType"), data.findtext(X + "CF"),
                data.find(X + "AutoPict") is not None, content_type(picture), digest(picture)))
