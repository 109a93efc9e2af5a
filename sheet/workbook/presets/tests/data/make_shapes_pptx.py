#!/usr/bin/python3
"""Writes a presentation with one preset shape per slide, solid black and without outline.

Usage: make_shapes_pptx.py <out.pptx> <slide cx> <slide cy> <x> <y> <cx> <cy> <preset[:adj=v,...]>...
Lengths in EMU."""
import sys
import zipfile

P = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.presentationml"
TREE = '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'


def rels(items):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % i for i in items)
    return '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>' % (PKG, body)


def theme():
    colors = "".join('<a:%s><a:srgbClr val="%s"/></a:%s>' % (n, v, n) for n, v in [
        ("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "000000"), ("lt2", "FFFFFF"), ("accent1", "000000"),
        ("accent2", "000000"), ("accent3", "000000"), ("accent4", "000000"), ("accent5", "000000"),
        ("accent6", "000000"), ("hlink", "0000FF"), ("folHlink", "800080")])
    font = '<a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/>'
    fill = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = '<a:ln><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    return ('<?xml version="1.0" encoding="UTF-8"?><a:theme %s name="t"><a:themeElements>'
            '<a:clrScheme name="c">%s</a:clrScheme><a:fontScheme name="f"><a:majorFont>%s</a:majorFont>'
            '<a:minorFont>%s</a:minorFont></a:fontScheme><a:fmtScheme name="s"><a:fillStyleLst>%s</a:fillStyleLst>'
            '<a:lnStyleLst>%s</a:lnStyleLst><a:effectStyleLst>%s</a:effectStyleLst><a:bgFillStyleLst>%s'
            '</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>') % (
        P, colors, font, font, fill * 3, line * 3, "<a:effectStyle><a:effectLst/></a:effectStyle>" * 3, fill * 3)


def shape(preset, x, y, cx, cy):
    name, _, adj = preset.partition(":")
    gds = "".join('<a:gd name="%s" fmla="val %s"/>' % tuple(a.split("=")) for a in adj.split(",") if a)
    return ('<p:sp><p:nvSpPr><p:cNvPr id="2" name="s"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>'
            '<a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm><a:prstGeom prst="%s"><a:avLst>%s'
            '</a:avLst></a:prstGeom><a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:ln><a:noFill/></a:ln>'
            '</p:spPr></p:sp>') % (x, y, cx, cy, name, gds)


def main():
    out = sys.argv[1]
    scx, scy, x, y, cx, cy = (int(v) for v in sys.argv[2:8])
    presets = sys.argv[8:]
    z = zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED)
    types = ['<Override PartName="/ppt/presentation.xml" ContentType="%s.presentation.main+xml"/>' % CT,
             '<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="%s.slideMaster+xml"/>' % CT,
             '<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="%s.slideLayout+xml"/>' % CT,
             '<Override PartName="/ppt/theme/theme1.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>']
    types += ['<Override PartName="/ppt/slides/slide%d.xml" ContentType="%s.slide+xml"/>' % (i + 1, CT)
              for i in range(len(presets))]
    z.writestr("[Content_Types].xml",
               '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
               'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
               'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>%s</Types>'
               % "".join(types))
    z.writestr("_rels/.rels", rels([("rId1", REL, "officeDocument", "ppt/presentation.xml")]))
    z.writestr("ppt/_rels/presentation.xml.rels", rels(
        [("rId1", REL, "slideMaster", "slideMasters/slideMaster1.xml"), ("rId2", REL, "theme", "theme/theme1.xml")] +
        [("rId%d" % (i + 10), REL, "slide", "slides/slide%d.xml" % (i + 1)) for i in range(len(presets))]))
    z.writestr("ppt/presentation.xml",
               '<?xml version="1.0" encoding="UTF-8"?><p:presentation %s><p:sldMasterIdLst><p:sldMasterId '
               'id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>%s</p:sldIdLst><p:sldSz cx="%d" cy="%d"/>'
               '<p:notesSz cx="%d" cy="%d"/></p:presentation>' % (
                   P, "".join('<p:sldId id="%d" r:id="rId%d"/>' % (256 + i, i + 10) for i in range(len(presets))),
                   scx, scy, scy, scx))
    z.writestr("ppt/theme/theme1.xml", theme())
    z.writestr("ppt/slideMasters/slideMaster1.xml",
               '<?xml version="1.0" encoding="UTF-8"?><p:sldMaster %s><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr '
               'val="FFFFFF"/></a:solidFill><a:effectLst/></p:bgPr></p:bg><p:spTree>%s</p:spTree></p:cSld><p:clrMap '
               'bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" '
               'accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>'
               '<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>'
               % (P, TREE))
    z.writestr("ppt/slideMasters/_rels/slideMaster1.xml.rels", rels(
        [("rId1", REL, "slideLayout", "../slideLayouts/slideLayout1.xml"), ("rId2", REL, "theme", "../theme/theme1.xml")]))
    z.writestr("ppt/slideLayouts/slideLayout1.xml",
               '<?xml version="1.0" encoding="UTF-8"?><p:sldLayout %s><p:cSld><p:spTree>%s</p:spTree></p:cSld>'
               '</p:sldLayout>' % (P, TREE))
    z.writestr("ppt/slideLayouts/_rels/slideLayout1.xml.rels", rels(
        [("rId1", REL, "slideMaster", "../slideMasters/slideMaster1.xml")]))
    for i, preset in enumerate(presets):
        z.writestr("ppt/slides/slide%d.xml" % (i + 1),
                   '<?xml version="1.0" encoding="UTF-8"?><p:sld %s><p:cSld><p:spTree>%s%s</p:spTree></p:cSld></p:sld>'
                   % (P, TREE, shape(preset, x, y, cx, cy)))
        z.writestr("ppt/slides/_rels/slide%d.xml.rels" % (i + 1), rels(
            [("rId1", REL, "slideLayout", "../slideLayouts/slideLayout1.xml")]))
    z.close()


if __name__ == "__main__":
    main()
