#!/usr/bin/python3
"""Groups holding pictures in drawing parts, for the group picture tests.

make DIR       DIR/picture.xlsx (python3-xlsxwriter, through chart_pictures.py) whose chart's
               user shapes are one group: the picture DIR/logo.png and a text box
dump FILE      "openpyxl ok" once openpyxl has opened the file; then, for each drawing part, one
               line per group ("group NAME off X Y ext CX CY chOff X Y chExt CX CY") and per member of a group,
               indented by its depth: "pic NAME off X Y ext CX CY TYPE MD5" (the content type and
               MD5 of the image part its relationship names) or "sp NAME txBox TEXT"; last the
               count of media parts ("media N")
"""
import hashlib
import os
import posixpath
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

# The tests write only into their own folders: no compiled copy goes beside the scripts.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chart_pictures  # noqa: E402

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
DRAWINGS = ("{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}",
            "{http://schemas.openxmlformats.org/drawingml/2006/chartDrawing}")
CDR = chart_pictures.CDR
GROUP_SHAPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<c:userShapes xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
    '<cdr:relSizeAnchor xmlns:cdr="' + CDR + '"><cdr:from><cdr:x>0.55</cdr:x><cdr:y>0.1</cdr:y></cdr:from>'
    '<cdr:to><cdr:x>0.95</cdr:x><cdr:y>0.5</cdr:y></cdr:to><cdr:grpSp><cdr:nvGrpSpPr>'
    '<cdr:cNvPr id="4" name="Stamp"/><cdr:cNvGrpSpPr/></cdr:nvGrpSpPr><cdr:grpSpPr><a:xfrm>'
    '<a:off x="3000000" y="300000"/><a:ext cx="2000000" cy="1400000"/><a:chOff x="3000000" y="300000"/>'
    '<a:chExt cx="2000000" cy="1400000"/></a:xfrm></cdr:grpSpPr>'
    '<cdr:pic><cdr:nvPicPr><cdr:cNvPr id="2" name="Logo"/><cdr:cNvPicPr><a:picLocks noChangeAspect="1"/>'
    '</cdr:cNvPicPr></cdr:nvPicPr><cdr:blipFill><a:blip xmlns:r="' + chart_pictures.REL + '" r:embed="rId1"/>'
    '<a:stretch><a:fillRect/></a:stretch></cdr:blipFill><cdr:spPr><a:xfrm><a:off x="3000000" y="300000"/>'
    '<a:ext cx="2000000" cy="1000000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></cdr:spPr>'
    '</cdr:pic>'
    '<cdr:sp macro="" textlink=""><cdr:nvSpPr><cdr:cNvPr id="3" name="Caption"/><cdr:cNvSpPr txBox="1"/>'
    '</cdr:nvSpPr><cdr:spPr><a:xfrm><a:off x="3000000" y="1300000"/><a:ext cx="2000000" cy="400000"/></a:xfrm>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill>'
    '</cdr:spPr><cdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US" sz="1000"/>'
    '<a:t>Stamp caption</a:t></a:r></a:p></cdr:txBody></cdr:sp></cdr:grpSp></cdr:relSizeAnchor></c:userShapes>')


def make(folder):
    chart_pictures.USER_SHAPES = GROUP_SHAPES
    chart_pictures.make(folder, False)


def local(element):
    return element.tag.rsplit("}", 1)[-1]


def child(element, name):
    for c in element:
        if local(c) == name:
            return c
    return None


def find(element, path):
    for name in path:
        element = child(element, name) if element is not None else None
    return element


def xywh(xfrm, point, size):
    off, ext = find(xfrm, [point]), find(xfrm, [size])
    return " ".join([off.get("x", "-"), off.get("y", "-"), ext.get("cx", "-"), ext.get("cy", "-")]
                    if off is not None and ext is not None else ["-"] * 4)


def members(package, names, part, targets, group, depth, out):
    xfrm = find(group, ["grpSpPr", "xfrm"])
    name = find(group, ["nvGrpSpPr", "cNvPr"])
    place = (xywh(xfrm, "off", "ext") + " " + xywh(xfrm, "chOff", "chExt")).split() if xfrm is not None else ["-"] * 8
    out.append("  " * depth + "group %s off %s %s ext %s %s chOff %s %s chExt %s %s" % (
        name.get("name") if name is not None else "-", *place))
    for m in group:
        kind = local(m)
        if kind == "grpSp":
            members(package, names, part, targets, m, depth + 1, out)
        elif kind == "pic":
            pic_name = find(m, ["nvPicPr", "cNvPr"])
            blip = find(m, ["blipFill", "blip"])
            place = xywh(find(m, ["spPr", "xfrm"]), "off", "ext").split()
            line = ["pic", pic_name.get("name") if pic_name is not None else "-", "off", place[0], place[1], "ext",
                    place[2], place[3]]
            target = targets.get(blip.get(R + "embed")) if blip is not None else None
            image = posixpath.normpath(posixpath.join(posixpath.dirname(part), target)) if target else None
            if image in names:
                line += [chart_pictures.content_type(package, image), hashlib.md5(package.read(image)).hexdigest()]
            else:
                line += ["missing", str(target)]
            out.append("  " * (depth + 1) + " ".join(line))
        elif kind == "sp":
            sp_name = find(m, ["nvSpPr", "cNvPr"])
            box = find(m, ["nvSpPr", "cNvSpPr"])
            text = "".join(t.text or "" for t in m.iter(A + "t"))
            out.append("  " * (depth + 1) + "sp %s txBox %s %s" % (
                sp_name.get("name") if sp_name is not None else "-",
                box.get("txBox", "-") if box is not None else "-", text))


def dump(path):
    import openpyxl
    openpyxl.load_workbook(path)
    print("openpyxl ok")
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        for part in sorted(names):
            if not re.match(r"xl/drawings/\w+\.xml$", part):
                continue
            rels_name = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
            targets = {}
            if rels_name in names:
                for rel in ET.fromstring(package.read(rels_name)):
                    targets[rel.get("Id")] = rel.get("Target")
            root = ET.fromstring(package.read(part))
            out = []
            for anchor in root:
                for element in anchor:
                    if local(element) == "grpSp" and element.tag.startswith(DRAWINGS):
                        members(package, names, part, targets, element, 0, out)
            for line in out:
                print(line)
        print("media", len([n for n in names if n.startswith("xl/media/")]))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
